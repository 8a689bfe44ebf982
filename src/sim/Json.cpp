/*
 * Appends JSON text straight to the caller's string, with one flag, first_, deciding whether the
 * next value needs a comma. Opening a container sets it and closing one clears it, since a closed
 * container is itself a value in its parent; that is why no stack is needed. Nesting is not
 * checked, so callers must pair each Begin with its End.
 */
#include "sim/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "sim/ShortestDouble.h"

void Json::Comma() {
    if (!first_) out_ += ',';
    first_ = false;
}

Json& Json::BeginObject() {
    Comma();
    out_ += '{';
    first_ = true;
    return *this;
}

Json& Json::EndObject() {
    out_ += '}';
    first_ = false;
    return *this;
}

Json& Json::BeginArray() {
    Comma();
    out_ += '[';
    first_ = true;
    return *this;
}

Json& Json::EndArray() {
    out_ += ']';
    first_ = false;
    return *this;
}

Json& Json::Key(const char* key) {
    String(key);
    out_ += ':';
    first_ = true;  // the value follows without a comma
    return *this;
}

Json& Json::Int(long long v) {
    Comma();
    // The longest value, the lowest long long, takes 20 characters.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, res.ptr);
    return *this;
}

Json& Json::Double(double v) {
    Comma();
    if (!std::isfinite(v)) {  // JSON has no infinity; a rate measured over no time is one
        out_ += "null";
        return *this;
    }
#if defined(__cpp_lib_to_chars)
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, res.ptr);
#else
    out_ += ShortestDouble(v);
#endif
    return *this;
}

Json& Json::String(const char* s) {
    Comma();
    if (!s) {
        out_ += "null";
        return *this;
    }
    out_ += '"';
    for (const char* p = s; *p; ++p) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall into the
        // control character branch; they are copied unchanged.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out_ += esc;
        } else {
            out_ += static_cast<char>(c);
        }
    }
    out_ += '"';
    return *this;
}

Json& Json::Raw(const std::string& json) {
    Comma();
    out_ += json;
    return *this;
}
