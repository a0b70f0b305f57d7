#pragma once

// What the tool-factory tests share: the host's scene, readable class names
// and a visible geometry for a new measurement of every tool.

#include <ISceneInterface.h>

#include <CircleP3Data.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPointsList.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementText.h>

#include <QtCore/QSharedPointer>
#include <QtWidgets/QGraphicsScene>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

// The program's image scene as the library sees it.
class FactoryTestScene : public QGraphicsScene, public ISceneInterface
{
public:
    FactoryTestScene() { setSceneRect(0, 0, 1000, 800); }
};

// "ZGIAngleEditor<ZGItemHandleRect>" for the dynamic type of the object.
template <class T>
QString dynamicClassName(const T &object)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 ? name : typeid(object).name()).remove(QLatin1Char(' '));
    std::free(name);
    return result;
}

// Gives a new measurement of any tool a geometry of about 100 by 60 units
// from origin, its points apart, so every handle can be grabbed on its own.
inline void placeMeasurement(const QSharedPointer<ZMeasurement> &m, const QPointF &o)
{
    ZMeasurement *p = m.data();
    if (auto s = qobject_cast<ZMeasurementSegment *>(p)) // also notched segments and the micrometer
        s->setLine(QLineF(o + QPointF(0, 30), o + QPointF(100, 50)));
    else if (auto s3 = qobject_cast<ZMeasurementSegment3p *>(p)) {
        s3->setP1(o + QPointF(0, 20));
        s3->setP2(o + QPointF(100, 20));
        s3->setP3(o + QPointF(30, 60));
    } else if (auto a = qobject_cast<ZMeasurementAngle *>(p))
        a->setPoints(o + QPointF(100, 60), o + QPointF(0, 60), o + QPointF(60, 0));
    else if (auto a4 = qobject_cast<ZMeasurementAngle4P *>(p))
        a4->setAll(o, o + QPointF(60, 10), o + QPointF(20, 60), o + QPointF(100, 30));
    else if (auto arc = qobject_cast<ZMeasurementArc *>(p)) {
        arc->setCore({QRectF(o, QSizeF(100, 60)), 0, o + QPointF(50, 30)});
        arc->setSpanAngle(200);
    } else if (auto c2 = qobject_cast<ZMeasurementCircle2p *>(p))
        c2->setPoints(o + QPointF(20, 30), o + QPointF(80, 30));
    else if (auto c3 = qobject_cast<ZMeasurementCircle3p *>(p))
        c3->setData({o + QPointF(20, 30), o + QPointF(50, 0), o + QPointF(80, 30)});
    else if (auto e3 = qobject_cast<ZMeasurementEllipse3p *>(p))
        e3->setPoints(o + QPointF(50, 30), o + QPointF(100, 30), o + QPointF(50, 55));
    else if (auto r = qobject_cast<ZMeasurementRectBase *>(p)) { // rectangle, ellipse, texts
        r->setRect(QRectF(o + QPointF(0, 5), QSizeF(100, 50)));
        r->setTransformOriginPoint(o + QPointF(50, 30));
    } else if (auto cc = qobject_cast<ZMeasurementCircle2p2 *>(p))
        cc->setCore({o + QPointF(0, 30), o + QPointF(40, 30), o + QPointF(60, 30), o + QPointF(100, 30)});
    else if (auto cc3 = qobject_cast<ZMeasurementCircle3p2 *>(p)) {
        cc3->setCircle1Data({o + QPointF(0, 30), o + QPointF(20, 10), o + QPointF(40, 30)});
        cc3->setCircle2Data({o + QPointF(60, 30), o + QPointF(80, 10), o + QPointF(100, 30)});
    } else if (auto ring2 = qobject_cast<ZMeasurementCircleInside2p *>(p))
        ring2->setPoints(o + QPointF(20, 30), o + QPointF(80, 30), o + QPointF(65, 30));
    else if (auto ring3 = qobject_cast<ZMeasurementCircleInside3p *>(p)) {
        ring3->setCircle1Data({o + QPointF(20, 30), o + QPointF(50, 0), o + QPointF(80, 30)});
        ring3->setP4(o + QPointF(65, 30));
    } else if (auto par = qobject_cast<ZMeasurementParallel *>(p))
        par->setCore({o + QPointF(0, 10), o + QPointF(100, 10), o + QPointF(0, 50), o + QPointF(100, 50), 0.5});
    else if (auto pt = qobject_cast<ZMeasurementPoint *>(p))
        pt->setPoint(o + QPointF(50, 30));
    else if (auto pl = qobject_cast<ZMeasurementPointsList *>(p))
        pl->setPoints(QPolygonF({o + QPointF(0, 50), o + QPointF(40, 10), o + QPointF(70, 50), o + QPointF(100, 10)}));
}
