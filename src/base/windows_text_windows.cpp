/*
 * Converts text between UTF-8 and UTF-16 and turns system error numbers into messages. Both
 * conversions call the system twice, first with no buffer to learn the length and then to fill a
 * string of that size; `windows_error` passes its wide message through `narrow_text`.
 */
#include <windows.h>

#include "base/windows_text.h"

std::wstring wide_path(const std::string& utf8) {
    // With an explicit size no terminating NUL is counted, so `length` is exactly that of the
    // string. An empty path gives 0 and an empty result.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

std::string narrow_text(const std::wstring& wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

std::string windows_error(unsigned long code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in `text`, hence the cast of a
    // pointer to a pointer. Inserts such as %1 stay as they are, since no arguments are passed for
    // them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? narrow_text(std::wstring(text, length))
                                     : "Windows error " + std::to_string(code);
    // The message has been copied by now. After a failed call `text` is still null, which
    // LocalFree accepts.
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}
