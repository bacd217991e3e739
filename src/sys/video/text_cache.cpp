#include "sys/video/text_cache.h"

#include <functional>
#include <utility>

namespace sys::video {

namespace {

// Text colours are opaque: the top byte never reaches the image.
constexpr uint32_t kColourBits = 0x00FFFFFF;

} // namespace

// A capacity of 0 is taken as 1: the cache must at least hold the text it
// has just handed out.
TextCache::TextCache(size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {
    m_index.reserve(m_capacity);
}

size_t TextCache::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<std::string_view>{}(key.text);
    const auto mix = [&hash](size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    };
    mix(std::hash<const Font*>{}(key.font));
    mix(static_cast<uint32_t>(key.wrap_width));
    mix(key.colour);
    return hash;
}

void TextCache::clear() {
    m_index.clear();
    m_entries.clear();
}

Res<const Image*> TextCache::get(const Font& font, std::string_view text, int32_t wrap_width,
                                 uint32_t colour) {
    colour &= kColourBits;
    // Every width below 1 renders the same single line.
    wrap_width = wrap_width < 1 ? 0 : wrap_width;
    const Key probe{&font, text, wrap_width, colour};
    if (auto found = m_index.find(probe); found != m_index.end()) {
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &found->second->image;
    }

    Image image = TRY(make_text_image(font, text, wrap_width, colour));
    if (m_entries.size() == m_capacity) {
        const Entry& oldest = m_entries.back();
        m_index.erase(Key{oldest.font, oldest.text, oldest.wrap_width, oldest.colour});
        m_entries.pop_back();
    }
    m_entries.push_front(Entry{&font, std::string(text), wrap_width, colour, std::move(image)});
    const Entry& entry = m_entries.front();
    // The key views the entry's own string, whose characters stay put: list
    // nodes never move.
    m_index.emplace(Key{entry.font, entry.text, entry.wrap_width, entry.colour}, m_entries.begin());
    return &entry.image;
}

} // namespace sys::video
