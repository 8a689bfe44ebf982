// A small JSON writer for trace lines: values appended in order, commas placed for you.
#pragma once
#include <cstdint>
#include <string>

class Json {
public:
    explicit Json(std::string& out) : out_(out) {}

    Json& BeginObject();
    Json& EndObject();
    Json& BeginArray();
    Json& EndArray();
    Json& Key(const char* key);
    Json& Int(long long v);
    Json& Double(double v);  // shortest form that reads back to the same double
    Json& String(const char* s);  // nullptr writes null
    Json& Raw(const std::string& json);  // an already written value

    // Shorthands for "key": value.
    Json& Field(const char* key, int v) { return Key(key).Int(v); }
    Json& Field(const char* key, long long v) { return Key(key).Int(v); }
    Json& Field(const char* key, double v) { return Key(key).Double(v); }

private:
    void Comma();
    std::string& out_;
    bool first_ = true;
};
