// A small cache of rendered texts for stages that draw the same short texts
// every frame (per-cell figures, labels that change only now and then):
// rendering a text costs far more than looking it up. Bounded: when full, the
// least recently used text makes room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/error.h"
#include "sys/video/image.h"
#include "sys/video/text.h"

namespace sys::video {

class TextCache {
  public:
    explicit TextCache(size_t capacity = 256);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The image of `text` as `make_text_image` renders it, rendered on first
    // use. The pointer is never null on success and stays valid until the
    // next call to `get` (which may evict it). Texts are told apart by font,
    // text, wrap width and colour (the colour's ignored top byte aside);
    // every font must outlive the cache. A text the engine refuses is not
    // cached and returns the engine's error.
    [[nodiscard]] Res<const Image*> get(const Font& font, std::string_view text, int32_t wrap_width,
                                        uint32_t colour);

    size_t size() const { return m_entries.size(); }
    size_t capacity() const { return m_capacity; }
    void clear();

  private:
    // The look-up key; `text` views the owning entry's string, or the
    // caller's text during a look-up, so finding a text allocates nothing.
    struct Key {
        const Font* font;
        std::string_view text;
        int32_t wrap_width;
        uint32_t colour;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        const Font* font;
        std::string text;
        int32_t wrap_width;
        uint32_t colour;
        Image image;
    };
    using Entries = std::list<Entry>; // most recently used first

    size_t m_capacity;
    Entries m_entries;
    std::unordered_map<Key, Entries::iterator, KeyHash> m_index;
};

} // namespace sys::video
