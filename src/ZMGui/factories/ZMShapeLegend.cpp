#include "ZMShapeLegend.h"

#include "ZGILegendLayout.h"

#include <ZMViewSettings.h>
#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <QtCore/QCoreApplication>

namespace ZM {

QSharedPointer<ZMeasurementLegendBase> makeShapeLegend(QSharedPointer<ZMeasurement> measurement,
                                                       QPointer<ZMViewSettings> viewSettings)
{
    if (!measurement || !viewSettings) {
        qWarning("ZM::makeShapeLegend: no %s, no legend", measurement ? "view settings" : "measurement");
        return {};
    }
    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    // The legend belongs to the measured shape (a model link, not QObject
    // parenthood: the legend is owned by its shared pointers).
    legend->setParent(measurement);
    legend->setNotchSize(double(viewSettings->legendNotchSize()));
    legend->setFont(viewSettings->legendFont());
    // The stock templates are the library's translatable texts; a template
    // of the user's own has no translation and stays as it is.
    const QString macro = viewSettings->macro();
    legend->setPlainText(macro.isEmpty() ? macro
                                         : QCoreApplication::translate("QObject", macro.toUtf8().constData()));
    QPen pen = viewSettings->legendPen();
    pen.setJoinStyle(Qt::RoundJoin);
    legend->setPen(pen);
    ZM::setupLegend(legend, viewSettings);
    return legend;
}

} // namespace ZM
