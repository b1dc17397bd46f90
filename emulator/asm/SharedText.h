// TSharedText: an immutable string that copies share. Every record of a source line keeps the
// line, its operands and its comment; a DEFM of 40,000 characters makes 10,000 records, which
// must not hold 10,000 copies of the line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TSharedText {
public:
    TSharedText() = default;
    TSharedText(std::string Text) : FText(std::make_shared<const std::string>(std::move(Text))) {}
    TSharedText(const char* Text) : TSharedText(std::string(Text)) {}

    const std::string& str() const { return FText ? *FText : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return str().empty(); }

    friend std::string operator+(const std::string& A, const TSharedText& B) { return A + B.str(); }
    friend std::string operator+(const TSharedText& A, const std::string& B) { return A.str() + B; }
    friend std::string operator+(const char* A, const TSharedText& B) { return A + B.str(); }

private:
    static const std::string& Empty() {
        static const std::string Nothing;
        return Nothing;
    }
    std::shared_ptr<const std::string> FText;
};
