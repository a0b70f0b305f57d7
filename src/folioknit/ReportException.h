#pragma once

#include "folioknit_global.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace folioknit {

enum class ReportError : std::int32_t {
    None = 0,
    CantOpenTemplate = 1,
    CantCopyDocxTemplate = 2,
    InvalidBookmark = 3,
    InvalidField = 4,
    SaveFailed = 5,
    NoConverter = 6,
    NotImplemented = 7,
};

// The enumerator's name; "Unknown" for any other value.
FOLIOKNIT_EXPORT std::string_view to_string(ReportError error);

// Every failure of the merger is reported as this exception. It has default
// visibility and an out-of-line key function, so one type_info is shared by
// every library and program that catches it.
class FOLIOKNIT_EXPORT ReportException : public std::runtime_error
{
public:
    ReportException(ReportError code, std::string message);
    ReportException(const ReportException &other);
    ReportException(ReportException &&other);
    ReportException &operator=(const ReportException &other);
    ReportException &operator=(ReportException &&other);
    ~ReportException() override;

    ReportError code() const;

private:
    ReportError m_code;
};

} // namespace folioknit
