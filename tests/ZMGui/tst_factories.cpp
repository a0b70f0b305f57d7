// GCC 12 takes the temporary reference that QSharedPointer::create() drops
// for classes with QEnableSharedFromThis for a release of the object, once
// optimisation inlines it (a false "used after delete" warning).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

#include "ZTestApplication.h"
#include "tst_factories_support.h"

#include <GraphicsItem.h>
#include <IGraphicsItem.h>
#include <MData.h>
#include <ZGIText.h>
#include <ZGITextSimple.h>
#include <ZGItemData.h>
#include <ZMGroupFactory.h>
#include <ZMMeasurementTools.h>
#include <ZMMicrometerFactory.h>
#include <ZMSimpleTextFactory.h>
#include <ZMStandardShapeFactories.h>
#include <ZMTextFactory.h>
#include <ZMeasurementAbstractFactory.h>
#include <ZMeasurementFactory.h>

#include <ZClassHasNotches.h>
#include <ZMViewSettings.h>
#include <ZMViewSettingsText.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementTextSimple.h>

#include <QtCore/QMetaObject>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

#include <memory>

namespace {

// Serves twice: as the expected factory template in the tool table and as the source text
// ToolTranslator recognises. Both are exact string comparisons, so the missing space after
// "Radius:" counts.
const QString radiusTemplate = QStringLiteral("%caption%\nRadius:%radius%");
const QString rectangleTemplate = QStringLiteral("%caption%\nPerimeter: %perimeter%\nArea: %area%");

// One tool as the tool table gives it.
struct ToolRow
{
    // The measurement's class name, which is also the key the registry is asked with. The rows
    // fill this struct by position, so a field inserted among the first eleven shifts every value
    // after it.
    QString measurement;
    // Compared with the dynamic class name of the item inside the wrapper, not of the wrapper
    // itself.
    QString item;
    QString editor;
    QString caption;
    QString macro;        // the factory's legend template
    QString viewSettings; // class name
    // In toolTable() both 0 and -1 expect the brush of a freshly constructed measurement; -1 only
    // marks that the row does not describe a deliberate choice.
    int brushMode;        // 0 keep, 1 view settings' brush, 2 solid background; -1 none of these
    // Names only what differs from the view settings' pen. An unknown word here fails the test
    // instead of passing as "unchanged".
    QString pen;          // "RoundJoin", "FlatCap+RoundJoin", "MiterJoin", "" unchanged
    // Expected ItemIsMovable flag; not read when movableSet is false.
    bool movable;
    // Expected flag inside the ZGItemData stored on the item. The data itself has to be there even
    // where this is false.
    bool itemData;
    bool notchSize; // copies the view settings' notch size
    // From here on the members have defaults, so the rows can stop after notchSize and the few
    // exceptions set the rest by name.
    bool mdataFlag = true;
    bool selectable = true;
    bool movableSet = true; // false: the item keeps what its constructor gave
    // False means that createLegend() has to return a null pointer for this tool.
    bool legend = true;
};

// Builds another measurement of the same dynamic class through its meta-object, bypassing the
// factory. It is the baseline for what a tool must leave untouched. newInstance() needs an
// invokable constructor without arguments; without one it returns null, and so does this function.
QSharedPointer<ZMeasurement> freshInstance(const QSharedPointer<ZMeasurement> &like)
{
    return QSharedPointer<ZMeasurement>(qobject_cast<ZMeasurement *>(like->metaObject()->newInstance()));
}

// Makes known values of the view settings stand out from every default.
void markViewSettings(ZMViewSettings *vs)
{
    // toolTable() repeats these numbers as literals, so change them together. The two notch sizes
    // differ on purpose: 23 has to reach the measurement and 7 the legend, and a mix-up of the two
    // would show. The same goes for the two fonts.
    vs->setNotchSize(23);
    vs->setTextColor(QColor(12, 34, 56));
    QFont font(QStringLiteral("Sans"), 17);
    font.setBold(true);
    vs->setFont(font);
    QFont legendFont(QStringLiteral("Serif"), 13);
    vs->setLegendFont(legendFont);
    vs->setLegendNotchSize(7);
}

// Translates a few of the library's texts, in the context the tools use.
class ToolTranslator : public QTranslator
{
public:
    // A null string means "not translated here": Qt then asks the next translator and in the end
    // uses the source text. That is why a caption such as "Angle" stays English while this
    // translator is installed.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return {};
        const QString source = QString::fromUtf8(sourceText);
        if (source == QLatin1String("Circle"))
            return QStringLiteral("Krug");
        if (source == QLatin1String("Group"))
            return QStringLiteral("Gruppa");
        if (source == radiusTemplate)
            return QStringLiteral("%caption%\nRadius tr:%radius%");
        if (source == QLatin1String("Place text here"))
            return QStringLiteral("Tekst zdes");
        return {};
    }
    // The base class reports empty as long as no translation file is loaded, and
    // installTranslator() returns false for an empty translator, which would fail the QVERIFY
    // around it.
    bool isEmpty() const override { return false; }
};

} // namespace

// Lets a ToolRow travel through the test data table as a column type. It has to stand at global
// scope, outside the unnamed namespace, and before the first addColumn or QFETCH that uses the
// type.
Q_DECLARE_METATYPE(ToolRow)

class tst_Factories : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolTable_data();
    void toolTable();
    void standardListIsFreshOnEveryCall();
    void standardTableOrder();
    void factoryMetaObjects();
    void legendFollowsViewSettingsAtCreation();
    void translatedTexts();
    void wrongKindOrSceneMakesNothing_data();
    void wrongKindOrSceneMakesNothing();
    void unregisteredFactoryMakesNothing_data();
    void unregisteredFactoryMakesNothing();
    void groupHasStubEditor();

private:
    // Holds the factories, which in turn are the parents of their view settings. A pointer to view
    // settings therefore becomes invalid when cleanup() resets this.
    std::unique_ptr<ZMeasurementFactory> registry;
};

// Qt Test calls this before every data row, not just once per function. Each row may therefore
// change view settings and templates freely without affecting the next one.
void tst_Factories::init()
{
    // The registry has to be complete before any test asks it for view settings: a factory has
    // none until it is registered.
    registry = std::make_unique<ZMeasurementFactory>();
    ZM::registerMeasurementTools(*registry);
}

void tst_Factories::cleanup()
{
    // Destroys the factories while the row is still running, so that trouble in their destructors
    // is reported against the row that caused it.
    registry.reset();
}

void tst_Factories::toolTable_data()
{
    QTest::addColumn<ToolRow>("row");
    const QString shapeEditor = QStringLiteral("ZGIShapeEditorWithRotate");
    // Template arguments are spelled as dynamicClassName() gives them, without a space after a
    // comma; the comparison is on the exact text.
    const QString polylineEditor = QStringLiteral("ZGIPolylineEditor<ZGItemHandleRect>");
    // measurement, item, editor, caption, template, view settings, brush, pen, movable, marker, notch
    const QList<ToolRow> rows = {
        {"ZMeasurementAngle", "ZGIAngle", "ZGIAngleEditor<ZGItemHandleRect>", "Angle", "", "ZMViewSettingsAngle", 0,
         "RoundJoin", true, false, false},
        {"ZMeasurementAngle4P", "ZGIAngle4P", "ZGIAngle4PEditor", "Angle", "", "ZMViewSettingsAngle4P", 2, "RoundJoin",
         true, false, false},
        {"ZMeasurementArc", "ZGIArc", shapeEditor, "Arc", "", "ZMViewSettingsArc", 1, "", true, false, false},
        {"ZMeasurementCircle2p2", "ZGICircle2p2", "ZGICircle2P2Editor", "Two circles", "", "ZMViewSettings2Circle2p", 1,
         "", true, false, false},
        {"ZMeasurementCircle2p", "ZGIEllipse", "ZGICircle2PEditor", "Circle", radiusTemplate, "ZMViewSettingsCircle2p",
         1, "", true, false, false},
        {"ZMeasurementCircle3p2", "ZGICircle3p2", "ZGICircle3P2Editor", "Two circles", radiusTemplate,
         "ZMViewSettings2Circle3p", 1, "", true, false, false},
        {"ZMeasurementCircle3p", "ZGIEllipse", "ZGICircle3PEditor", "Circle", radiusTemplate, "ZMViewSettingsCircle3p",
         1, "", true, false, false},
        {"ZMeasurementCircleInside2p", "ZGIRing", "ZGIRing2pEditor", "Ring", radiusTemplate,
         "ZMViewSettings2CircleInside2p", 1, "", true, false, false},
        {"ZMeasurementCircleInside3p", "ZGIRing", "ZGIRing3pEditor", "Ring", radiusTemplate,
         "ZMViewSettings2CircleInside3p", 1, "", true, false, false},
        {"ZMeasurementEllipse", "ZGIEllipse", shapeEditor, "Ellipse", "", "ZMViewSettingsEllipse", 1, "", true, true,
         false},
        {"ZMeasurementEllipse3p", "ZGIEllipse3P", "ZGIEllipse3PEditor", "Ellipse", "", "ZMViewSettingsEllipse3p", 1, "",
         true, false, false},
        {"ZMeasurementParallel", "ZGIParallel", "ZGIParallelEditor", "Parallel", "", "ZMViewSettingsParallel", 0,
         "FlatCap+RoundJoin", true, false, false},
        {"ZMeasurementPoint", "ZGIPoint", "ZGIPointEditor", "Point", "", "ZMViewSettingsPoint", 0, "", true, true,
         false},
        {"ZMeasurementPolyLine", "ZGIPolyline", polylineEditor, "Polyline", "", "ZMViewSettingsPolyline", 0,
         "FlatCap+RoundJoin", true, false, false},
        {"ZMeasurementPolyLineWithNotches", "ZGIPolylineWithNotches", polylineEditor, "Polyline", "",
         "ZMViewSettingsPolyline", 0, "FlatCap+RoundJoin", false, false, true},
        {"ZMeasurementRect", "ZGIRect", shapeEditor, "Rectangle", rectangleTemplate, "ZMViewSettingsRectangle", 1,
         "MiterJoin", true, true, false},
        {"ZMeasurementSegment", "ZGISegment", "ZGISegmentEditor<ZGItemHandleRect>", "Segment", "",
         "ZMViewSettingsSegment", 0, "FlatCap+RoundJoin", false, false, false},
        {"ZMeasurementSegment3p", "ZGISegment3p", "ZGISegment3pEditor", "Segment", "", "ZMViewSettingsSegment3P", 0,
         "FlatCap+RoundJoin", false, false, true},
        {"ZMeasurementSegmentWithNotches", "ZGISegmentWithNotches",
         "ZGISegmentWithRotateEditor<ZGItemHandleRect,ZGItemHandleCircle>", "Segment", "", "ZMViewSettingsSegment", 0,
         "FlatCap+RoundJoin", true, true, true},
    };
    // Numbers the rows so that their tags are unique and keep the table's order: the first is "01
    // ZMeasurementAngle", the last "19 ZMeasurementSegmentWithNotches".
    int index = 0;
    for (const ToolRow &row : rows)
        QTest::addRow("%02d %s", ++index, qPrintable(row.measurement)) << row;

    // The group takes neither brush, pen nor legend setting from its view settings; toolTable()
    // compares it with a fresh instance instead.
    ToolRow group{"ZMeasurementGroup", "ZGIGroup", "ZGIStubEditor<ZMeasurementGroup>", "Group", "", "ZMViewSettings",
                  -1, "", false, false, false};
    group.selectable = false;
    group.legend = false;
    QTest::newRow("group") << group;
    // Differs from the plain segment, whose editor class it shares: the pen is taken unadjusted,
    // the item is movable and carries the data flag, and there is no legend.
    ToolRow micrometer{"ZMeasurementMicrometer", "ZGIMicrometer", "ZGISegmentEditor<ZGItemHandleRect>", "Micrometer",
                       "", "ZMViewSettingsMicrometer", 0, "", true, true, false};
    micrometer.mdataFlag = false;
    micrometer.legend = false;
    QTest::newRow("micrometer") << micrometer;
    // The false given for movable is only a filler, since movableSet is switched off below and the
    // flag is compared with that of a bare item.
    ToolRow simpleText{"ZMeasurementTextSimple", "ZGITextSimple", shapeEditor, "Simple Text", "", "ZMViewSettingsText",
                       1, "", false, false, false};
    simpleText.mdataFlag = false;
    simpleText.movableSet = false;
    simpleText.legend = false;
    QTest::newRow("simple text") << simpleText;
    // Expects the same as the simple text except for the item class, the caption and the item data
    // flag, which is true here.
    ToolRow text{"ZMeasurementText", "ZGIText", shapeEditor, "Text", "", "ZMViewSettingsText", 1, "", false, true,
                 false};
    text.mdataFlag = false;
    text.movableSet = false;
    text.legend = false;
    QTest::newRow("text") << text;
}

void tst_Factories::toolTable()
{
    QFETCH(ToolRow, row);
    const QString name = row.measurement;
    // Ties the table to the library's own list, so a misspelt or dropped class name fails here and
    // not with a null pointer further on.
    QVERIFY(ZM::measurementToolClassNames().contains(name));

    const QPointer<ZMViewSettings> vs = registry->viewSettings(name);
    QVERIFY(vs);
    QCOMPARE(QString::fromLatin1(vs->metaObject()->className()), row.viewSettings);
    // The factory owns its view settings by QObject parentage, so they live exactly as long as the
    // factory unless someone deletes them earlier.
    QCOMPARE(vs->parent(), registry->get(name).data());
    // Has to come before create(): the measurement takes its values from the view settings when it
    // is made, and the checks below look for the marked ones.
    markViewSettings(vs);

    const MData data = registry->dataForMeasurement(name);
    QCOMPARE(data.flag, row.mdataFlag);
    QCOMPARE(data.name, row.caption);
    QCOMPARE(registry->get(name)->macro(), row.macro);

    // The measurement and the view settings it took.
    const QSharedPointer<ZMeasurement> m = registry->create(name);
    QVERIFY(m);
    QCOMPARE(QString::fromLatin1(m->metaObject()->className()), name);
    // What the class's constructor gives by itself; wherever a tool must not interfere, the made
    // measurement has to match this.
    const QSharedPointer<ZMeasurement> fresh = freshInstance(m);
    switch (row.brushMode) {
    case 0: QCOMPARE(m->brush(), fresh->brush()); break;
    case 1: QCOMPARE(m->brush(), vs->brush()); break;
    case 2: QCOMPARE(m->brush(), QBrush(vs->background(), Qt::SolidPattern)); break;
    default: QCOMPARE(m->brush(), fresh->brush()); break;
    }
    // Keeps the comparisons above meaningful. If the view settings' brush happened to equal the
    // constructor's, a tool that wrongly copied it would still pass as "keep".
    if (row.brushMode != 1)
        QVERIFY(m->brush() != vs->brush());

    if (name == QLatin1String("ZMeasurementGroup")) {
        QCOMPARE(m->pen(), fresh->pen()); // a group is exactly as its constructor made it
        QCOMPARE(m->isLegendVisible(), fresh->isLegendVisible());
    } else {
        // Start from the view settings' pen and change only cap and join, so colour, width and
        // style must come through unaltered. For "FlatCap+RoundJoin" the square cap becomes flat
        // and the bevel join round; for an empty entry the pen must be equal as it is.
        QPen expected = vs->pen();
        if (row.pen == QLatin1String("RoundJoin"))
            expected.setJoinStyle(Qt::RoundJoin);
        else if (row.pen == QLatin1String("FlatCap+RoundJoin")) {
            expected.setCapStyle(Qt::FlatCap);
            expected.setJoinStyle(Qt::RoundJoin);
        } else if (row.pen == QLatin1String("MiterJoin"))
            expected.setJoinStyle(Qt::MiterJoin);
        else
            QVERIFY(row.pen.isEmpty());
        // The view settings' own pen has square caps and bevel joins, so every
        // adjustment shows.
        QCOMPARE(vs->pen().capStyle(), Qt::SquareCap);
        QCOMPARE(vs->pen().joinStyle(), Qt::BevelJoin);
        QCOMPARE(m->pen(), expected);
        // The texts leave the legend visibility alone; every other tool takes it.
        const bool takesLegend = !qobject_cast<ZMeasurementText *>(m.data());
        // Tried in both directions. A measurement made while the setting is off must start with
        // its legend hidden, whereas m, made before the switch, must report it as visible. One
        // direction alone could pass by a constructor default.
        vs->setShowLegend(false);
        QCOMPARE(registry->create(name)->isLegendVisible(), takesLegend ? false : fresh->isLegendVisible());
        vs->setShowLegend(true);
        QCOMPARE(m->isLegendVisible(), takesLegend ? true : fresh->isLegendVisible());
    }

    // A class can have notches without its tool passing on the size; then the constructor's own
    // value is expected, not 23. The else branch catches a row that claims a notch size for a
    // class that has none.
    if (auto notched = dynamic_cast<ZClassHasNotches *>(m.data()))
        QCOMPARE(notched->notchSize(), row.notchSize ? 23.0 : dynamic_cast<ZClassHasNotches *>(fresh.data())->notchSize());
    else
        QVERIFY(!row.notchSize);

    if (auto text = qobject_cast<ZMeasurementText *>(m.data())) {
        QCOMPARE(text->text(), QStringLiteral("Place text here"));
        QCOMPARE(text->font(), vs->font());
        QCOMPARE(text->textColor(), QColor(12, 34, 56));
        QCOMPARE(text->pen(), vs->pen());
        // The one property that separates the two text tools here: only ZMeasurementText sizes
        // itself to its content.
        QCOMPARE(text->autosize(), name == QLatin1String("ZMeasurementText"));
    }

    // The legend.
    const QSharedPointer<ZMeasurementLegendBase> legend = registry->createLegend(m);
    QCOMPARE(bool(legend), row.legend);
    if (legend) {
        QCOMPARE(legend->parent(), m);
        // Compared with the view settings' macro and not with the row, so it also holds for tools
        // whose factory template is empty.
        QCOMPARE(legend->plainText(), vs->macro());
        QCOMPARE(legend->pen().joinStyle(), Qt::RoundJoin);
        QCOMPARE(legend->pen().capStyle(), Qt::FlatCap);
        QCOMPARE(legend->pen().color(), vs->legendPen().color());
        QCOMPARE(legend->font(), vs->legendFont());
        QCOMPARE(legend->notchSize(), 7.0);
        QCOMPARE(legend->brush(), QBrush(vs->legendBackground(), Qt::SolidPattern));
        // Only an empty template may leave the legend without any area.
        QVERIFY(!legend->rect().isEmpty() || vs->macro().isEmpty());
        if (!row.macro.isEmpty()) {
            QCOMPARE(vs->macro(), row.macro); // the stock template of the tool's view settings
            // The display text has its placeholders filled. For ZMeasurementCircle2p,
            // "%caption%\nRadius:%radius%" must come out starting with "Circle" and a line break.
            QVERIFY2(legend->displayText().startsWith(row.caption + QLatin1Char('\n')), qPrintable(legend->displayText()));
        }
    }

    // The item inside its wrapper, in the scene.
    FactoryTestScene scene;
    placeMeasurement(m, QPointF(100, 100));
    // Set before the item exists, so that the wrapper has to pick up 4 on creation. The later
    // change to 9 then tests that it follows the measurement.
    m->setZIndex(4);
    // The scene takes the wrapper in, but the caller may delete it; the end of this function does
    // so.
    IGraphicsItem *wrapper = registry->createGraphicsItem(name, m, &scene);
    QVERIFY(wrapper);
    QCOMPARE(wrapper->scene(), &scene);
    QGraphicsItem *item = wrapper->item();
    QVERIFY(item);
    // Being a child, the item moves with the wrapper and is deleted with it.
    QCOMPARE(item->parentItem(), wrapper);
    QCOMPARE(dynamicClassName(*item), row.item);
    QCOMPARE(wrapper->zValue(), 4.0);
    m->setZIndex(9);
    QCOMPARE(wrapper->zValue(), 9.0);
    QCOMPARE(bool(item->flags() & QGraphicsItem::ItemIsSelectable), row.selectable);
    if (row.movableSet) {
        QCOMPARE(bool(item->flags() & QGraphicsItem::ItemIsMovable), row.movable);
    } else {
        // As the item's own constructor made it.
        std::unique_ptr<QGraphicsItem> bare;
        // The simple text is tried first; the other branch handles the remaining row with
        // movableSet off, the plain text. The bare item never enters a scene, so the unique_ptr
        // has to delete it.
        if (auto simple = qSharedPointerObjectCast<ZMeasurementTextSimple>(m))
            bare.reset(new ZGITextSimple(simple));
        else
            bare.reset(new ZGIText(qSharedPointerObjectCast<ZMeasurementText>(m)));
        QCOMPARE(bool(item->flags() & QGraphicsItem::ItemIsMovable), bool(bare->flags() & QGraphicsItem::ItemIsMovable));
    }
    // Checked first because value() returns a default-constructed object when the conversion is
    // impossible, and the flag comparison would then say nothing about stored data.
    QVERIFY(item->data(ZGItemData::key()).canConvert<ZGItemData>());
    QCOMPARE(item->data(ZGItemData::key()).value<ZGItemData>().flag, row.itemData);

    // Its editor, while current: one, under the item, above everything.
    QVERIFY(!wrapper->editor());
    // Selected before it becomes current, so that setSelected(false) further down is a real change
    // and can end the current state.
    m->setSelected(true);
    m->setCurrent(true);
    QGraphicsItem *editor = wrapper->editor();
    QVERIFY(editor);
    QCOMPARE(dynamicClassName(*editor), row.editor);
    QCOMPARE(editor->parentItem(), item);
    // Graphics items are stacked among siblings, so the highest possible value puts the editor
    // above the item's other children, not above the whole scene.
    QCOMPARE(editor->zValue(), std::numeric_limits<double>::max());
    QVERIFY(editor->isVisible());
    // Taken while exactly one editor exists. The same count after the second createEditor() proves
    // that the old editor left together with its handles; comparing pointers would not, as the new
    // editor may get the old address.
    const int itemsWithEditor = scene.items().size();
    wrapper->createEditor(); // a second time: the first one goes
    QVERIFY(wrapper->editor());
    QCOMPARE(item->childItems().count(wrapper->editor()), 1);
    QCOMPARE(scene.items().size(), itemsWithEditor);
    // The chain to keep: deselecting clears the current flag, and losing that flag removes the
    // editor.
    m->setSelected(false); // deselection ends the current state
    QVERIFY(!m->isCurrent());
    QVERIFY(!wrapper->editor());

    // Item and wrapper go together here. An empty scene afterwards shows that nothing was left
    // behind as a top-level item.
    delete wrapper;
    QVERIFY(scene.items().isEmpty());
}

void tst_Factories::standardListIsFreshOnEveryCall()
{
    // Both lists are kept alive together, so different addresses really mean different factories.
    // translatedTexts() relies on this when it registers a second set while the first registry is
    // in use.
    const auto first = ZM::standardShapeFactories();
    const auto second = ZM::standardShapeFactories();
    QCOMPARE(first.size(), 19);
    QCOMPARE(second.size(), 19);
    for (int i = 0; i < first.size(); ++i) {
        QVERIFY(first.at(i) != second.at(i));
        QVERIFY(!first.at(i)->viewSettings()); // until the host registers it
        // The shared pointer filled the factory's weak self-reference.
        QCOMPARE(first.at(i)->sharedFromThis(), first.at(i));
    }
    const QStringList names = ZM::standardShapeClassNames();
    QCOMPARE(names.size(), 19);
    // Pins the order, not just the number. unregisteredFactoryMakesNothing_data() picks factories
    // from the standard list by position, for example 18 for the notched segment.
    QCOMPARE(names.at(14), QStringLiteral("ZMeasurementPolyLineWithNotches"));
    QCOMPARE(names.at(18), QStringLiteral("ZMeasurementSegmentWithNotches"));
    // The 19 standard shapes plus group, micrometer, simple text and text.
    QCOMPARE(ZM::measurementToolClassNames().size(), 23);
    QCOMPARE(registry->factories().size(), 23);
}

void tst_Factories::standardTableOrder()
{
    const QStringList expected = {
        "ZMeasurementAngle",          "ZMeasurementAngle4P",         "ZMeasurementArc",
        "ZMeasurementCircle2p2",      "ZMeasurementCircle2p",        "ZMeasurementCircle3p2",
        "ZMeasurementCircle3p",       "ZMeasurementCircleInside2p",  "ZMeasurementCircleInside3p",
        "ZMeasurementEllipse",        "ZMeasurementEllipse3p",       "ZMeasurementParallel",
        "ZMeasurementPoint",          "ZMeasurementPolyLine",        "ZMeasurementPolyLineWithNotches",
        "ZMeasurementRect",           "ZMeasurementSegment",         "ZMeasurementSegment3p",
        "ZMeasurementSegmentWithNotches",
    };
    QCOMPARE(ZM::standardShapeClassNames(), expected);
    // Each factory makes the kind of its row (once it has its view settings).
    const auto factories = ZM::standardShapeFactories();
    QStringList made;
    for (int i = 0; i < factories.size(); ++i) {
        ZMeasurementFactory own;
        own.set(expected.value(i), factories.at(i));
        const QSharedPointer<ZMeasurement> m = own.create(expected.value(i));
        made << (m ? QString::fromLatin1(m->metaObject()->className()) : QString());
    }
    QCOMPARE(made, expected);
}

void tst_Factories::factoryMetaObjects()
{
    // The standard tools are ZMeasurementAbstractFactory to the host.
    for (const auto &factory : ZM::standardShapeFactories()) {
        // The standard tools have no meta-object of their own, so the class name cannot tell them
        // apart. Their warnings therefore start with the measurement's class name, those of the
        // other four with the factory's.
        QCOMPARE(factory->metaObject()->className(), "ZMeasurementAbstractFactory");
        QVERIFY(qobject_cast<ZMeasurementAbstractFactory *>(factory.data()));
    }
    // The four others have their own and can be made through it.
    for (const QMetaObject *mo : {&ZMGroupFactory::staticMetaObject, &ZMMicrometerFactory::staticMetaObject,
                                  &ZMSimpleTextFactory::staticMetaObject, &ZMTextFactory::staticMetaObject}) {
        // Works only while these classes keep an invokable constructor without arguments. The
        // shared pointer takes over the new object, and a failed cast or construction shows up as
        // null in the next check.
        QSharedPointer<ZMeasurementAbstractFactory> factory(
            qobject_cast<ZMeasurementAbstractFactory *>(mo->newInstance()));
        QVERIFY2(factory, mo->className());
        QCOMPARE(factory->metaObject(), mo);
        QVERIFY(factory->inherits(mo->className()));
        ZMeasurementFactory own;
        // The key is free to choose: registering under "X" is enough to give the factory its view
        // settings.
        own.set(QStringLiteral("X"), factory);
        QVERIFY(own.viewSettings(QStringLiteral("X")));
        if (auto simple = qobject_cast<ZMSimpleTextFactory *>(factory.data()))
            QCOMPARE(simple->viewSettingsText().data(), own.viewSettings(QStringLiteral("X")).data());
    }
}

void tst_Factories::legendFollowsViewSettingsAtCreation()
{
    const QString name = QStringLiteral("ZMeasurementRect");
    const QPointer<ZMViewSettings> vs = registry->viewSettings(name);
    // Changed before the legend is made, so the legend has to use this text and not the stock
    // template with perimeter and area.
    vs->setMacro(QStringLiteral("A=%area%"));
    const QSharedPointer<ZMeasurement> m = registry->create(name);
    const QSharedPointer<ZMeasurementLegendBase> legend = registry->createLegend(m);
    QCOMPARE(legend->plainText(), QStringLiteral("A=%area%"));
    // A template of the user's own has no translation and stays as it is;
    // later changes of the template or the factory change no legend made.
    registry->get(name)->setMacro(QStringLiteral("other"));
    vs->setMacro(QStringLiteral("again"));
    QCOMPARE(legend->plainText(), QStringLiteral("A=%area%"));
    // The measurement is older than this template, yet its new legend uses it: the template is
    // read from the view settings when the legend is made, not when the measurement is. The
    // factory's "other" is not used.
    QCOMPARE(registry->createLegend(m)->plainText(), QStringLiteral("again"));
    // No measurement gives no legend, without a crash.
    QCOMPARE(registry->createLegend(QSharedPointer<ZMeasurement>()), QSharedPointer<ZMeasurementLegendBase>());
}

void tst_Factories::translatedTexts()
{
    // Lives on the stack; if a check below returns early, the QTranslator destructor takes it out
    // of the application.
    ToolTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    ZMeasurementFactory translated;
    ZM::registerMeasurementTools(translated);
    // Removed at once, so that the Russian-style captions checked next can only come from texts
    // stored during registration.
    QCoreApplication::removeTranslator(&translator);

    // Captions and templates as translated when the tools were made.
    const QString circle = QStringLiteral("ZMeasurementCircle2p");
    QCOMPARE(translated.dataForMeasurement(circle).name, QStringLiteral("Krug"));
    QCOMPARE(translated.get(circle)->macro(), QStringLiteral("%caption%\nRadius tr:%radius%"));
    QCOMPARE(translated.dataForMeasurement(QStringLiteral("ZMeasurementCircle3p")).name, QStringLiteral("Krug"));
    QCOMPARE(translated.dataForMeasurement(QStringLiteral("ZMeasurementAngle")).name, QStringLiteral("Angle"));
    // The registry from init() was filled before the translator was installed and must keep its
    // English caption.
    QCOMPARE(registry->dataForMeasurement(circle).name, QStringLiteral("Circle"));

    // The hand-written tools translate at every call; their texts too.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(translated.dataForMeasurement(QStringLiteral("ZMeasurementGroup")).name, QStringLiteral("Gruppa"));
    const auto text = qSharedPointerObjectCast<ZMeasurementText>(translated.create(QStringLiteral("ZMeasurementText")));
    QCOMPARE(text->text(), QStringLiteral("Tekst zdes"));

    // The stock legend template in the user's language, its caption filled
    // in in that language as well.
    const QSharedPointer<ZMeasurement> m = translated.create(circle);
    // Gives the measurement a position and shape before its legend is made, since the display text
    // contains the measured radius.
    placeMeasurement(m, QPointF(0, 0));
    const QSharedPointer<ZMeasurementLegendBase> legend = translated.createLegend(m);
    QCOMPARE(legend->plainText(), QStringLiteral("%caption%\nRadius tr:%radius%"));
    QVERIFY2(legend->displayText().startsWith(QStringLiteral("Krug\nRadius tr:")), qPrintable(legend->displayText()));
    // No percent sign left means that %radius% has been replaced too, not just the caption at the
    // start.
    QVERIFY(!legend->displayText().contains(QLatin1Char('%')));
    QCoreApplication::removeTranslator(&translator);
    // With the translator gone the group's caption is English again, so the translated one was not
    // cached anywhere.
    QCOMPARE(registry->dataForMeasurement(QStringLiteral("ZMeasurementGroup")).name, QStringLiteral("Group"));
}

void tst_Factories::wrongKindOrSceneMakesNothing_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("measurement"); // made by that tool's factory; "" for none
    QTest::addColumn<QString>("scene");       // "graphics", "interface" or "none"
    QTest::addColumn<QString>("warning");

    // The warning is compared as a whole, so the rows hold the full text. It names the kind that
    // was handed in, or "none" for a null measurement.
    QTest::newRow("segment tool, angle") << "ZMeasurementSegment" << "ZMeasurementAngle" << "graphics"
                                         << "ZMeasurementSegment: createGraphicsItem for a measurement of kind ZMeasurementAngle; no item made";
    QTest::newRow("segment tool, no measurement") << "ZMeasurementSegment" << "" << "graphics"
                                                  << "ZMeasurementSegment: createGraphicsItem for a measurement of kind none; no item made";
    // Even a closely related kind is refused: a plain segment does not do for the notched tool.
    QTest::newRow("notched segment tool, plain segment")
        << "ZMeasurementSegmentWithNotches" << "ZMeasurementSegment" << "graphics"
        << "ZMeasurementSegmentWithNotches: createGraphicsItem for a measurement of kind ZMeasurementSegment; no item made";
    QTest::newRow("group tool, point") << "ZMeasurementGroup" << "ZMeasurementPoint" << "graphics"
                                       << "ZMGroupFactory: createGraphicsItem for a measurement of kind ZMeasurementPoint; no item made";
    QTest::newRow("micrometer tool, segment")
        << "ZMeasurementMicrometer" << "ZMeasurementSegment" << "graphics"
        << "ZMMicrometerFactory: createGraphicsItem for a measurement of kind ZMeasurementSegment; no item made";
    QTest::newRow("simple text tool, text") << "ZMeasurementTextSimple" << "ZMeasurementText" << "graphics"
                                            << "ZMSimpleTextFactory: createGraphicsItem for a measurement of kind ZMeasurementText; no item made";
    QTest::newRow("text tool, rectangle") << "ZMeasurementText" << "ZMeasurementRect" << "graphics"
                                          << "ZMTextFactory: createGraphicsItem for a measurement of kind ZMeasurementRect; no item made";
    // In this row and the next the measurement fits its tool, so the scene alone is the reason for
    // the refusal.
    QTest::newRow("no scene") << "ZMeasurementRect" << "ZMeasurementRect" << "none"
                              << "ZMeasurementRect: createGraphicsItem needs the host's graphics scene, got none; no item made";
    QTest::newRow("scene interface only") << "ZMeasurementText" << "ZMeasurementText" << "interface"
                                          << "ZMTextFactory: createGraphicsItem needs the host's graphics scene, got another scene interface; no item made";
}

void tst_Factories::wrongKindOrSceneMakesNothing()
{
    QFETCH(QString, tool);
    QFETCH(QString, measurement);
    QFETCH(QString, scene);
    QFETCH(QString, warning);

    const QSharedPointer<ZMeasurement> m = measurement.isEmpty() ? QSharedPointer<ZMeasurement>()
                                                                 : registry->create(measurement);
    FactoryTestScene graphicsScene;
    ISceneInterface interfaceOnly;
    // The pointer has the interface type in every case; the factory has to find out for itself
    // whether a real graphics scene is behind it.
    ISceneInterface *target = scene == QLatin1String("graphics") ? &graphicsScene
                              : scene == QLatin1String("interface") ? &interfaceOnly
                                                                    : nullptr;
    // Has to be announced before the call. Qt Test then swallows the message and fails the row if
    // it never comes.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(registry->createGraphicsItem(tool, m, target), static_cast<IGraphicsItem *>(nullptr));
    QVERIFY(graphicsScene.items().isEmpty());
}

void tst_Factories::unregisteredFactoryMakesNothing_data()
{
    // The test has its own cases for -2, -3 and -4 only. Any other value is used as a position in
    // the standard list and so has to lie between 0 and 18.
    QTest::addColumn<int>("index"); // into the standard list; -1 to -4 the other four
    QTest::addColumn<QString>("tool");
    // For the standard tools this column is both the prefix of the warning and the key for
    // registry->create(); for the others it is the factory's class name and only a prefix.
    QTest::newRow("angle") << 0 << "ZMeasurementAngle";
    QTest::newRow("rectangle") << 15 << "ZMeasurementRect";
    QTest::newRow("notched segment") << 18 << "ZMeasurementSegmentWithNotches";
    QTest::newRow("micrometer") << -2 << "ZMMicrometerFactory";
    QTest::newRow("simple text") << -3 << "ZMSimpleTextFactory";
    QTest::newRow("text") << -4 << "ZMTextFactory";
}

void tst_Factories::unregisteredFactoryMakesNothing()
{
    QFETCH(int, index);
    QFETCH(QString, tool);
    QSharedPointer<ZMeasurementAbstractFactory> factory;
    switch (index) {
    case -2: factory.reset(new ZMMicrometerFactory); break;
    case -3: factory.reset(new ZMSimpleTextFactory); break;
    case -4: factory.reset(new ZMTextFactory); break;
    // The list is a temporary, but the shared pointer copied out of it keeps this one factory
    // alive.
    default: factory = ZM::standardShapeFactories().at(index); break;
    }
    // Never registered: no view settings yet.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(tool + QStringLiteral(": createMeasurement before the tool's view "
                                                                        "settings exist (register the factory first); nothing made")));
    QVERIFY(!factory->createMeasurement());
    // Limited to the standard tools, whose name is also a registry key. The measurement comes from
    // the registered twin, so it is valid and only the missing view settings can stop the legend.
    if (index >= 0) {
        const QSharedPointer<ZMeasurement> m = registry->create(tool);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(tool + QStringLiteral(": createLegend before the tool's view "
                                                                            "settings exist (register the factory first); nothing made")));
        QVERIFY(!factory->createLegend(m));
    }
    // Its data needs no view settings.
    QVERIFY(!factory->dataForMeasurement().name.isEmpty());
}

void tst_Factories::groupHasStubEditor()
{
    const QString name = QStringLiteral("ZMeasurementGroup");
    FactoryTestScene scene;
    const QSharedPointer<ZMeasurement> m = registry->create(name);
    // Declared after the scene, so the wrapper is deleted first and leaves the scene by itself.
    // The other way round the scene would delete it and the unique_ptr would do so again.
    std::unique_ptr<IGraphicsItem> wrapper(registry->createGraphicsItem(name, m, &scene));
    QVERIFY(wrapper);
    // Made current without being selected, unlike in toolTable(); the editor has to appear all the
    // same.
    m->setCurrent(true);
    QVERIFY(wrapper->editor());
    // The stub stands in as an editor but offers no handles.
    QVERIFY(wrapper->editor()->childItems().isEmpty());
    // Clears what was logged so far, so the final check covers only the step that takes the editor
    // away.
    ZTestApplication::instance()->reset();
    m->setCurrent(false);
    QVERIFY(!wrapper->editor());
    QVERIFY(ZTestApplication::instance()->log().isEmpty());
}

// The test class is declared in a source file, so its moc output has to be included after it;
// without that the meta-object code would be missing at link time.
ZS_TEST_MAIN(tst_Factories)
#include "tst_factories.moc"
