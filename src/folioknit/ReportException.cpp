/*
 * Gives the failure codes their names and the exception class its out-of-line members. The code is
 * stored beside the text that std::runtime_error holds, and a move goes through the copy members.
 */
#include "ReportException.h"

namespace folioknit {

std::string_view to_string(ReportError error)
{
    switch (error) {
    case ReportError::None: return "None";
    case ReportError::CantOpenTemplate: return "CantOpenTemplate";
    case ReportError::CantCopyDocxTemplate: return "CantCopyDocxTemplate";
    case ReportError::InvalidBookmark: return "InvalidBookmark";
    case ReportError::InvalidField: return "InvalidField";
    case ReportError::SaveFailed: return "SaveFailed";
    case ReportError::NoConverter: return "NoConverter";
    case ReportError::NotImplemented: return "NotImplemented";
    }
    // The switch has no default label, so a compiler can warn when an enumerator lacks a case. A
    // value cast from an integer outside the list, such as 99, ends up here.
    return "Unknown";
}

ReportException::ReportException(ReportError code, std::string message)
    : std::runtime_error(message), m_code(code)
{
}

// A moved-from exception keeps its text: moving is copying here.
ReportException::ReportException(const ReportException &other) = default;

ReportException::ReportException(ReportException &&other)
    : ReportException(static_cast<const ReportException &>(other))
{
}

ReportException &ReportException::operator=(const ReportException &other) = default;

ReportException &ReportException::operator=(ReportException &&other)
{
    return *this = static_cast<const ReportException &>(other);
}

ReportException::~ReportException() = default;

ReportError ReportException::code() const
{
    return m_code;
}

} // namespace folioknit
