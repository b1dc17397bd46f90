// A small JSON reader for the test suites' data files: objects, arrays,
// numbers, strings, true/false/null. Not for untrusted input.
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace raze::test {

// One node of the parsed tree, with no tag for its kind: the caller reads the field it expects.
// False, null, 0 and a missing member all look alike, with number 0 and the rest empty.
struct JsonValue {
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;                            // array elements
    std::vector<std::pair<std::string, JsonValue>> members;  // object members

    // The member of that name, or an empty value when there is none.
    const JsonValue& operator[](const char* name) const {
        // Shared and static, so the returned reference stays valid and lookups can be chained
        // through absent members.
        static const JsonValue none;
        // Members keep file order, so the first of two equal names wins.
        for (const auto& [key, value] : members)
            if (key == name) return value;
        return none;
    }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s(text) {}

    // Recursive descent: each call consumes one value and leaves pos just after it.
    JsonValue Value() {
        Skip();
        JsonValue v;
        char c = Peek();
        if (c == '{') {
            ++pos;
            // Peek throws at the end of the text, so an unclosed object cannot loop forever.
            while (Skip(), Peek() != '}') {
                std::string key = String();
                Skip();
                Expect(':');
                v.members.emplace_back(std::move(key), Value());
                Skip();
                if (Peek() == ',') ++pos;
            }
            ++pos;
        } else if (c == '[') {
            ++pos;
            while (Skip(), Peek() != ']') {
                v.items.push_back(Value());
                Skip();
                if (Peek() == ',') ++pos;
            }
            ++pos;
        } else if (c == '"') {
            v.text = String();
        } else if (s.compare(pos, 4, "true") == 0) {
            v.number = 1;
            pos += 4;
        } else if (s.compare(pos, 5, "false") == 0) {
            pos += 5;
        } else if (s.compare(pos, 4, "null") == 0) {
            pos += 4;
        } else {
            char* end = nullptr;
            // strtod finds the number's end itself: in "[12,3]" it starts at index 1 and leaves
            // end at index 3, the comma.
            v.number = std::strtod(s.c_str() + pos, &end);
            if (end == s.c_str() + pos) throw std::runtime_error("bad JSON at " + std::to_string(pos));
            pos = static_cast<size_t>(end - s.c_str());
        }
        return v;
    }

private:
    char Peek() const {
        if (pos >= s.size()) throw std::runtime_error("JSON ends early");
        return s[pos];
    }
    void Skip() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r' || s[pos] == '\t')) ++pos;
    }
    void Expect(char c) {
        if (Peek() != c) throw std::runtime_error(std::string("JSON: expected ") + c);
        ++pos;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (Peek() != '"') {
            // Stepping over the backslash makes the next character literal, so \" does not end the
            // string.
            if (s[pos] == '\\') ++pos;  // the data files escape nothing beyond \" and \\ .
            out += s[pos++];
        }
        ++pos;
        return out;
    }

    // Held by reference: the text must outlive the reader, as it does in ParseJson.
    const std::string& s;
    size_t pos = 0;
};

inline JsonValue ParseJson(const std::string& text) { return JsonReader(text).Value(); }

}  // namespace raze::test
