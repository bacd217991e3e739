// A language id put together from pieces ("meta menu " and an item's name,
// a page's prefix and a line number) in a buffer on the stack: the meta
// screens look their texts up in every frame, and composing an id that way
// allocates nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace meta {

class TextId {
  public:
    TextId(std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces) {
            assert(m_size + piece.size() <= m_text.size() && "language ids are short");
            std::copy(piece.begin(), piece.end(), m_text.begin() + m_size);
            m_size += piece.size();
        }
    }
    std::string_view view() const { return {m_text.data(), m_size}; }

  private:
    std::array<char, 64> m_text{};
    size_t m_size = 0;
};

} // namespace meta
