#include "common/AnsiText.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace common {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between the text encodings");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Unconvertible or invalid input is replaced by `replacement` and skipped.
    std::string convert(std::string_view in, std::string_view replacement, std::size_t skip) {
        std::string out;
        out.reserve(in.size() * 2);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                out.append(replacement);
                const std::size_t n = std::min(skip == 0 ? utf8Length(*src) : skip, srcLeft);
                src += n;
                srcLeft -= n;
            }
        }
        return out;
    }

private:
    static std::size_t utf8Length(char lead) {
        const auto c = static_cast<unsigned char>(lead);
        if (c >= 0xF0) return 4;
        if (c >= 0xE0) return 3;
        if (c >= 0xC0) return 2;
        return 1;
    }
    iconv_t cd_;
};

} // namespace

std::string ansiToUtf8(std::string_view ansi) {
    thread_local Converter toUtf8("UTF-8", "WINDOWS-1252");
    // The five bytes that Windows-1252 leaves undefined pass as U+FFFD.
    return toUtf8.convert(ansi, "\xEF\xBF\xBD", 1);
}

std::string utf8ToAnsi(std::string_view utf8) {
    thread_local Converter toAnsi("WINDOWS-1252", "UTF-8");
    return toAnsi.convert(utf8, "?", 0);
}

} // namespace common
