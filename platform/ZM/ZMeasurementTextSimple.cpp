/*
 * Adds a text layout option to the text box and signals when it changes. The comparison is a local
 * helper that setTextOption() asks before storing.
 */
#include "ZMeasurementTextSimple.h"

namespace {

// QTextOption has no equality operator, so its settings are compared one by one.
bool sameOption(const QTextOption &a, const QTextOption &b)
{
    return a.alignment() == b.alignment() && a.wrapMode() == b.wrapMode() && a.flags() == b.flags()
        && a.textDirection() == b.textDirection() && a.tabStopDistance() == b.tabStopDistance()
        && a.useDesignMetrics() == b.useDesignMetrics();
}

} // namespace

ZMeasurementTextSimple::ZMeasurementTextSimple() = default;

ZMeasurementTextSimple::~ZMeasurementTextSimple() = default;

QTextOption ZMeasurementTextSimple::textOption() const
{
    return m_option;
}

void ZMeasurementTextSimple::setTextOption(const QTextOption &option)
{
    if (sameOption(m_option, option))
        return;
    m_option = option;
    emit textOptionChanged(option);
}
