// The texts an ERI header may carry (copyright, description), kept as narrow ANSI text.
#pragma once
#include <cstddef>
#include <string>

namespace eri {

// Converts UTF-16 code units to the system's ANSI code page. Each build links its own: the DLL
// asks Windows, the native build keeps ASCII and marks everything else with '?'.
std::string WideToAnsi(const char16_t* text, size_t length);

class TextString {
public:
    TextString() = default;
    static TextString FromAnsi(const char* text, size_t length) { return TextString(std::string(text, length)); }
    static TextString FromWide(const char16_t* text, size_t length) { return TextString(WideToAnsi(text, length)); }
    const char* c_str() const { return text_.c_str(); }
    size_t size() const { return text_.size(); }
    const std::string& str() const { return text_; }

private:
    explicit TextString(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace eri
