// CString: the framework's 8-bit text, convertible to a C string where one is wanted.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// Wraps a std::string so that text passes easily to and from calls that take C strings. Null
// pointers are replaced before they reach std::string, which does not accept them. The pointers
// handed out lead into the object and hold only until its text changes or it is destroyed.
class CString {
public:
    CString() = default;
    CString(LPCTSTR text) : m_text(text != nullptr ? text : "") {}
    // Keeps zero bytes inside the text, where the constructor from a C string stops at the first
    // one.
    CString(const std::string& text) : m_text(text) {}

    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    // Counts bytes, so a letter that UTF-8 stores in two bytes counts twice.
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    // printf-style formatting in the C locale, as the system shows numbers.
    void Format(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));

    CString& operator=(LPCTSTR text) {
        m_text = text != nullptr ? text : "";
        return *this;
    }
    CString& operator+=(const CString& more) {
        m_text += more.m_text;
        return *this;
    }
    CString& operator+=(LPCTSTR more) {
        m_text += more != nullptr ? more : "";
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, LPCTSTR b) { return CString(a.m_text + (b != nullptr ? b : "")); }
    friend CString operator+(LPCTSTR a, const CString& b) { return CString((a != nullptr ? a : "") + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_text == (b != nullptr ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }

private:
    std::string m_text;
};
