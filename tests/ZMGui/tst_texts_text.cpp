/*
 * Drives text items on a graphics scene the way a user would and checks that the measurement, the
 * text shown and the flags of the item's parts agree. An item is built over a shared measurement:
 * changes of the measurement flow to the item's frame and inner text, and typed keys flow back
 * into the measurement. Editing starts with beginEdit() or a double click and ends with a focus
 * loss or a deselection. The test application is reset before each test, while the scene from
 * newScene() stays alive until the next call replaces it.
 */
#include "ZTestApplication.h"
#include "tst_texts_support.h"

#include <ZGIRectWithoutRotation.h>
#include <ZGIText.h>
#include <ZGITextBase.h>
#include <ZGITextImpl.h>
#include <IGItemProxy.h>

#include <ZMeasurementText.h>

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>

#include <memory>

namespace {

// Two calls with the same size give equal fonts, so a test can build the font again and compare it
// with the one an item uses.
QFont testFont(int pointSize = 14)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    return font;
}

// Rectangle, font and text are set before an item or a signal spy exists, so these first writes
// are not counted by the tests. The default rectangle starts at (100, 100), so scene and item
// coordinates differ. The caller's shared pointer keeps the measurement alive when an item is
// deleted.
QSharedPointer<ZMeasurementText> textMeasurement(const QString &text, const QRectF &rect = QRectF(100, 100, 200, 60))
{
    auto m = QSharedPointer<ZMeasurementText>::create();
    m->setRect(rect);
    m->setFont(testFont());
    m->setText(text);
    return m;
}

// A text-like item whose hooks count, to see when editing starts and stops.
class CountingText : public ZGITextBase
{
public:
    explicit CountingText(QSharedPointer<ZMeasurementText> m)
        : ZGITextBase(m, new ZGIRectWithoutRotation(m))
    {
        // The text is handed over here explicitly, after the base has been built with its frame.
        setTextToShow(m->text());
    }

    // Counters rather than flags: a hook that runs twice for one edit shows as 2 and fails the
    // tests that expect exactly 1.
    int startEdit = 0;
    int stopEdit = 0;
    int startSelection = 0;
    int stopSelection = 0;

protected:
    // The overrides count and do nothing else; they do not call the base versions, so a test sees
    // the base class's edit handling without any work done in these hooks.
    void actionOnStartEdit() override { ++startEdit; }
    void actionOnStopEdit() override { ++stopEdit; }
    void actionOnStartSelectionInteration() override { ++startSelection; }
    void actionOnStopSelectionInteration() override { ++stopSelection; }
};

// Every block has the fixed line height of the font.
bool hasFixedLineHeight(QTextDocument *document, const QFont &font)
{
    // With a font height of 20 the expected line height is 16. The comparison below is fuzzy
    // because both values are floating point.
    const double expected = 0.8 * QFontMetricsF(font).height();
    // A QTextDocument has at least one block even when it is empty, so the loop body also runs for
    // empty text.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat format = b.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::FixedHeight || !qFuzzyCompare(format.lineHeight(), expected))
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row, with init() before each row.
class tst_TextsText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void constructionShowsTheTextAndWritesNothingBack();
    void fixedLineMetrics_data();
    void fixedLineMetrics();
    void fontChangeKeepsTheCaret();
    void beginEditSelectsAllAndTypingGoesIntoTheMeasurement();
    void focusOut();
    void caretAtTheClickedCharacter_data();
    void caretAtTheClickedCharacter();
    void doubleClickWhileEditingDoesNotRestart();
    void rightPressNeverReachesTheText();
    void deselectionWhileEditingEndsTheEdit_data();
    void deselectionWhileEditingEndsTheEdit();
    void textWiderThanItsRectangleIsBoundedAndPainted();
    void geometryFollowsTheMeasurement();
    void changedTextPaintsLikeANewItem_data();
    void changedTextPaintsLikeANewItem();
    void textSetElsewhereIsShown();
    void deletedWhileEditing();
    void editedThroughAView();

private:
    QGraphicsScene *newScene();
    // Owns the scene and the items added to it. It outlives the test function that made it, so
    // items of a finished test exist until the next newScene() or the end of the run.
    std::unique_ptr<QGraphicsScene> m_scene;
};

void tst_TextsText::init()
{
    ZTestApplication::instance()->reset();
}

QGraphicsScene *tst_TextsText::newScene()
{
    // The new scene is built before the assignment destroys the old one together with its items. A
    // pointer from an earlier call is dangling afterwards.
    m_scene = std::make_unique<QGraphicsScene>(QRectF(0, 0, 600, 400));
    // Without a view a scene is not active by itself, and in an inactive scene hasFocus() is false
    // for its items, so the focus checks need this.
    texts::activate(*m_scene);
    return m_scene.get();
}

void tst_TextsText::constructionShowsTheTextAndWritesNothingBack()
{
    auto m = textMeasurement(QStringLiteral("first\nsecond"));
    // The spy is connected before the item is built; a write back from the constructor would raise
    // the count above 0.
    QSignalSpy written(m.data(), &ZMeasurementText::textChanged);
    ZGIText item(m);
    QCOMPARE(item.textToShow(), QStringLiteral("first\nsecond"));
    QVERIFY(hasFixedLineHeight(item.document(), m->font()));
    QCOMPARE(written.count(), 0);
    QVERIFY(item.isTextLike());

    ZGITextImpl *text = texts::textOf(&item);
    QVERIFY(text);
    // The inner text sits at the top left corner of the measurement's rectangle.
    QCOMPARE(text->pos(), QPointF(100, 100));
    // 0.6 for the text against 0.4 for the frame: the text lies above the frame and gets a press
    // on its characters first.
    QCOMPARE(text->zValue(), 0.6);
    QCOMPARE(texts::frameOf<ZGIRectWithoutRotation>(&item)->zValue(), 0.4);
    QCOMPARE(item.document()->documentMargin(), 3.0);
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
    // Outside editing the inner text can be dragged and the item as a whole cannot. Editing
    // changes the flag of the text, see the later tests.
    QVERIFY(!item.flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(text->flags().testFlag(QGraphicsItem::ItemIsMovable));

    // Parts made for a selected measurement show it selected.
    auto selected = textMeasurement(QStringLiteral("s"));
    // Selected before the item exists, so no change signal can tell the item; it has to read the
    // state while it is being built.
    selected->setSelected(true);
    ZGIText selectedItem(selected);
    QVERIFY(texts::textOf(&selectedItem)->isSelected());
    QVERIFY(texts::frameOf<ZGIRectWithoutRotation>(&selectedItem)->isSelected());
}

void tst_TextsText::fixedLineMetrics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");
    // An empty document still counts one block; each line break adds one, so "a\nb\nc" gives 3.
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("one line") << QStringLiteral("one line") << 1;
    QTest::newRow("three paragraphs") << QStringLiteral("a\nb\nc") << 3;
}

void tst_TextsText::fixedLineMetrics()
{
    QFETCH(QString, text);
    QFETCH(int, blocks);
    // The item starts with another text, so the row's text replaces an existing one and the line
    // format must be applied again, not just once at construction.
    auto m = textMeasurement(QStringLiteral("x"));
    ZGIText item(m);
    item.setTextToShow(text);
    QCOMPARE(item.document()->blockCount(), blocks);
    QVERIFY(hasFixedLineHeight(item.document(), m->font()));

    // The lines stand closer than the font's natural height.
    if (blocks == 3) {
        const double naturalHeight = QFontMetricsF(m->font()).height();
        // Two margins of 3 and three lines: with a natural height of 20 the limit is 6 + 60 - 1 =
        // 65, while lines of 16 give about 54. The 1 keeps a rounding difference from passing as
        // closer lines.
        QVERIFY(item.document()->size().height() < 2 * 3.0 + 3 * naturalHeight - 1);
    }
}

void tst_TextsText::fontChangeKeepsTheCaret()
{
    auto m = textMeasurement(QStringLiteral("abcdef\nghi"));
    ZGIText item(m);
    ZGITextImpl *text = texts::textOf(&item);
    QTextCursor cursor = text->textCursor();
    // Position 4 is between "d" and "e", neither the start nor the end, so a caret reset to either
    // of them would be noticed.
    cursor.setPosition(4);
    text->setTextCursor(cursor);

    m->setFont(testFont(30));
    // The line height is derived from the font, so a new font needs a new format in all blocks,
    // and that must not move the caret.
    QVERIFY(hasFixedLineHeight(item.document(), testFont(30)));
    QCOMPARE(text->textCursor().position(), 4);
    QCOMPARE(text->font(), testFont(30));
}

void tst_TextsText::beginEditSelectsAllAndTypingGoesIntoTheMeasurement()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("old"));
    auto *item = new ZGIText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);
    auto *frame = texts::frameOf<ZGIRectWithoutRotation>(item);

    item->beginEdit();
    QVERIFY(m->isSelected());
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    QVERIFY(text->hasFocus());
    // The whole text is selected, so the first typed character replaces "old" instead of being
    // added to it.
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("old"));
    // The roles are swapped during the edit: the frame becomes the part to drag, and the text is
    // fixed so that a mouse drag in it can select characters.
    QVERIFY(frame->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(!text->flags().testFlag(QGraphicsItem::ItemIsMovable));

    // Reset after beginEdit(), so that the search for Push entries at the end concerns the typing
    // alone.
    ZTestApplication::instance()->reset();
    QSignalSpy written(m.data(), &ZMeasurementText::textChanged);
    texts::typeText(*scene, QStringLiteral("New"));
    QCOMPARE(m->text(), QStringLiteral("New"));
    // Only the last write is compared, since replacing a selection and typing three characters
    // takes several.
    QCOMPARE(written.last().at(0).toString(), QStringLiteral("New"));

    // One keystroke at the end: one write of the whole text.
    const int before = written.count();
    texts::typeText(*scene, QStringLiteral("s"));
    QCOMPARE(written.count(), before + 1);
    QCOMPARE(written.last().at(0).toString(), QStringLiteral("News"));
    // Return starts a new block, which comes back as a line break in the measurement's text.
    texts::typeKey(*scene, Qt::Key_Return);
    texts::typeText(*scene, QStringLiteral("x"));
    QCOMPARE(m->text(), QStringLiteral("News\nx"));
    // Typing is not undoable through the item.
    QVERIFY(ZTestApplication::instance()->log().filter(QStringLiteral("Push")).isEmpty());
}

void tst_TextsText::focusOut()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("text"));
    auto *item = new CountingText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);
    auto *frame = texts::frameOf<ZGIRectWithoutRotation>(item);

    item->beginEdit();
    QVERIFY(text->hasFocus());
    // A popup (a context menu) keeps editing.
    scene->setFocusItem(nullptr, Qt::PopupFocusReason);
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    QCOMPARE(item->stopEdit, 0);

    // The focus returns to the text first; otherwise there would be nothing to lose in the next
    // step.
    text->setFocus(Qt::MouseFocusReason);
    // Qt Test fails a test whose announced messages do not arrive, so these two lines also check
    // that the messages are written.
    QTest::ignoreMessage(QtDebugMsg, "OnStopEdit");
    QTest::ignoreMessage(QtDebugMsg, "selected true");
    scene->setFocusItem(nullptr, Qt::MouseFocusReason);
    QCOMPARE(item->stopEdit, 1);
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
    QVERIFY(text->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(frame->flags().testFlag(QGraphicsItem::ItemIsMovable));
    // beginEdit() had selected all characters. That selection goes with the edit, while the
    // measurement itself stays selected.
    QVERIFY(!text->textCursor().hasSelection());
    QVERIFY(m->isSelected());

    // Keys no longer reach the text.
    texts::typeText(*scene, QStringLiteral("zz"));
    QCOMPARE(item->textToShow(), QStringLiteral("text"));

    // A focus loss outside editing is not an end of editing.
    text->setFocus(Qt::MouseFocusReason);
    scene->setFocusItem(nullptr, Qt::MouseFocusReason);
    QCOMPARE(item->stopEdit, 1);
}

void tst_TextsText::caretAtTheClickedCharacter_data()
{
    QTest::addColumn<bool>("onFrame");
    QTest::addColumn<int>("position");
    QTest::newRow("text, third character") << false << 3;
    QTest::newRow("text, first character") << false << 0;
    // -1 is a marker: the test works out the place and the expected caret on the second line
    // itself.
    QTest::newRow("text, second line") << false << -1;
    // 6 is the length of "abcdef": a click beside a line puts the caret at its end.
    QTest::newRow("frame, right of the first line") << true << 6;
}

void tst_TextsText::caretAtTheClickedCharacter()
{
    QFETCH(bool, onFrame);
    QFETCH(int, position);
    QGraphicsScene *scene = newScene();
    // The rectangle is away from the origin, so the text's and the group's
    // coordinates differ.
    auto m = textMeasurement(QStringLiteral("abcdef\nlonger line, longer"), QRectF(100, 100, 400, 120));
    auto *item = new CountingText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);
    auto *frame = texts::frameOf<ZGIRectWithoutRotation>(item);

    QPointF at;
    int expected = position;
    if (onFrame) {
        // Beside the text but inside the frame, on the first line.
        const QPointF onLine = texts::scenePosOfCharacter(text, 1);
        // 40 to the right of the widest line, at the height of the first one. The rectangle is 400
        // wide to leave room for this. The two checks below make sure the point hits the frame and
        // not the text, or the row would only repeat the text case.
        at = QPointF(text->mapToScene(text->document()->size().width() + 40, 0).x(), onLine.y());
        QVERIFY(scene->items(at).contains(frame));
        QVERIFY(!scene->items(at).contains(text));
    } else if (position < 0) {
        // "longer line", before its fourth character.
        text->document()->size();
        const QTextBlock second = text->document()->firstBlock().next();
        const QTextLine line = second.layout()->lineAt(0);
        // 1.5 right of the boundary before the fourth character is nearer to that boundary than to
        // the next one, so the caret belongs at 3 within the line.
        at = text->mapToScene(second.layout()->position() + QPointF(line.cursorToX(3) + 1.5, line.height() / 2));
        // The second block starts at 7, after six letters and the block separator, so the caret is
        // expected at 10.
        expected = second.position() + 3;
    } else {
        at = texts::scenePosOfCharacter(text, position);
    }

    texts::doubleClick(*scene, at);
    // The click sequence must not leave an item holding the mouse, or later mouse events would go
    // to that item.
    QCOMPARE(scene->mouseGrabberItem(), nullptr);
    QCOMPARE(item->startEdit, 1);
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    QCOMPARE(text->textCursor().position(), expected);
    // Unlike beginEdit(), a double click that starts an edit places the caret and selects nothing.
    QVERIFY(!text->textCursor().hasSelection());
    QVERIFY(text->hasFocus());
    QVERIFY(m->isSelected());
    // This differs from beginEdit() on a ZGIText, after which the frame is movable.
    QVERIFY(!frame->flags().testFlag(QGraphicsItem::ItemIsMovable));

    // Typing goes in at the caret.
    texts::typeText(*scene, QStringLiteral("Q"));
    QString edited = QStringLiteral("abcdef\nlonger line, longer");
    // A caret position can serve as a string index because the block separator counts as one
    // character, like the line break. Position 3 gives "abcQdef".
    edited.insert(expected, QLatin1Char('Q'));
    QCOMPARE(item->textToShow(), edited);
}

void tst_TextsText::doubleClickWhileEditingDoesNotRestart()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("hello world"));
    auto *item = new CountingText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);

    texts::doubleClick(*scene, texts::scenePosOfCharacter(text, 2));
    QCOMPARE(item->startEdit, 1);
    // The second double click is the text's own: it selects the word.
    texts::doubleClick(*scene, texts::scenePosOfCharacter(text, 8));
    QCOMPARE(item->startEdit, 1);
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("world"));
    QVERIFY(m->isSelected());
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
}

void tst_TextsText::rightPressNeverReachesTheText()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("hello"));
    auto *item = new ZGIText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);
    // Watches the text's proxy, which reports a press that the text has received.
    QSignalSpy pressed(text->proxy(), &IGItemProxy::pressed);

    const QPointF at = texts::scenePosOfCharacter(text, 1);
    texts::sendMouse(*scene, QEvent::GraphicsSceneMousePress, at, Qt::RightButton);
    texts::sendMouse(*scene, QEvent::GraphicsSceneMouseRelease, at, Qt::RightButton);
    QCOMPARE(pressed.count(), 0);
    // The same place with the left button is the counter-check: it shows that the point hits the
    // text and the spy works, so the 0 above is meaningful.
    texts::sendMouse(*scene, QEvent::GraphicsSceneMousePress, at, Qt::LeftButton);
    texts::sendMouse(*scene, QEvent::GraphicsSceneMouseRelease, at, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
}

// Deselected while editing, with the focus still on the text, or after a
// context menu took it (which keeps the edit going): the edit ends either way.
void tst_TextsText::deselectionWhileEditingEndsTheEdit_data()
{
    QTest::addColumn<bool>("afterPopup");
    QTest::newRow("focused") << false;
    QTest::newRow("after a context menu took the focus") << true;
}

void tst_TextsText::deselectionWhileEditingEndsTheEdit()
{
    QFETCH(bool, afterPopup);
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("text"));
    auto *item = new CountingText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);

    item->beginEdit();
    QVERIFY(text->hasFocus());
    if (afterPopup) {
        scene->setFocusItem(nullptr, Qt::PopupFocusReason);
        QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
        QCOMPARE(item->stopEdit, 0);
    }
    // An undo of the selection, say.
    m->setSelected(false);
    // Exactly 1 in both rows: when the text is still focused, ending the edit and losing the focus
    // must not count twice.
    QCOMPARE(item->stopEdit, 1);
    // A lower bound, as the number of calls is not fixed here.
    QVERIFY(item->stopSelection >= 1);
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
    QVERIFY(text->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(texts::frameOf<ZGIRectWithoutRotation>(item)->flags().testFlag(QGraphicsItem::ItemIsMovable));
    // The keyboard is free again: keys reach another focused item.
    auto *other = new QGraphicsTextItem(QStringLiteral("o"));
    other->setTextInteractionFlags(Qt::TextEditorInteraction);
    scene->addItem(other);
    other->setFocus();
    texts::typeText(*scene, QStringLiteral("k"));
    // The caret of a new QGraphicsTextItem is at 0, so "k" lands before "o".
    QCOMPARE(other->toPlainText(), QStringLiteral("ko"));
    QCOMPARE(item->textToShow(), QStringLiteral("text"));
}

void tst_TextsText::textWiderThanItsRectangleIsBoundedAndPainted()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("gggggggggggggggggggg"), QRectF(50, 50, 40, 20));
    m->setFont(testFont(28));
    auto *item = new ZGIText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);

    // Lines keep their natural width, and the text's bounds cover them.
    const QRectF document(QPointF(0, 0), text->document()->size());
    QVERIFY(document.width() > 200);
    const QRectF bounds = text->boundingRect();
    // Painting outside boundingRect() is not allowed for a graphics item, so the bounds must cover
    // the overlong line as well as the measurement's rectangle.
    QVERIFY(bounds.contains(document));
    QVERIFY(bounds.contains(QRectF(0, 0, 40, 20)));

    const QImage image = texts::render(*scene, scene->sceneRect());
    // Glyphs far right of the rectangle, descenders below the last line box.
    QVERIFY(texts::darkPixels(image, QRect(150, 50, 100, 60)) > 20);
    // Top of the rectangle, document margin and one line: for a font height of 45 this is 50 + 3 +
    // 36 = 89. Since lines are lower than the font, the tails of the "g" reach below it and would
    // be cut off by bounds that end with the line.
    const int lineBottom = int(50 + 3 + 0.8 * QFontMetricsF(m->font()).height());
    QVERIFY(texts::darkPixels(image, QRect(50, lineBottom + 1, 200, 20)) > 5);
}

void tst_TextsText::geometryFollowsTheMeasurement()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("abc"), QRectF(100, 100, 200, 60));
    auto *item = new ZGIText(m);
    scene->addItem(item);
    ZGITextImpl *text = texts::textOf(item);

    m->setRect(QRectF(300, 250, -100, -50)); // drawn up and left
    // A rectangle from (300, 250) with size (-100, -50) covers (200, 200) to (300, 250); the parts
    // use this normalized form.
    QCOMPARE(text->pos(), QPointF(200, 200));
    QVERIFY(item->boundingRect().contains(QRectF(200, 200, 100, 50)));
    QVERIFY(text->boundingRect().contains(QRectF(0, 0, 100, 50)));
    QCOMPARE(texts::frameOf<ZGIRectWithoutRotation>(item)->rect(), QRectF(200, 200, 100, 50));

    // The middle of the rectangle: 200 + 50 and 200 + 25.
    m->setTransformOriginPoint(QPointF(250, 225));
    m->setAngle(30);
    // QGraphicsItem turns clockwise for positive angles, so the measurement's 30 becomes -30.
    QCOMPARE(item->rotation(), -30.0);
    QCOMPARE(item->transformOriginPoint(), QPointF(250, 225));
    // Only the item turns; its parts follow it, and a rotation of the frame's own would be added
    // to that.
    QCOMPARE(texts::frameOf<ZGIRectWithoutRotation>(item)->rotation(), 0.0);

    m->setZIndex(7);
    QCOMPARE(item->zValue(), 7.0);
    // The measurement's z index orders whole items. The text keeps its value so that it stays
    // above its frame.
    QCOMPARE(text->zValue(), 0.6);
}

void tst_TextsText::changedTextPaintsLikeANewItem_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("text set elsewhere") << 0;
    QTest::newRow("typed") << 1;
    QTest::newRow("font") << 2;
    QTest::newRow("moved and widened") << 3;
}

// The text keeps what it laid out and shaped between paints; after a change
// it paints exactly what an item made for the changed measurement paints.
void tst_TextsText::changedTextPaintsLikeANewItem()
{
    QFETCH(int, change);
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("first line\nsecond"), QRectF(100, 100, 120, 50));
    auto *item = new ZGIText(m);
    scene->addItem(item);
    // Painting once before the change fills whatever the text keeps between paints, so that
    // anything outdated would show in the second picture.
    const QImage before = texts::render(*scene, scene->sceneRect());

    switch (change) {
    case 0:
        m->setText(QStringLiteral("other words\nthird line here"));
        break;
    case 1:
        item->beginEdit();
        // End drops the selection made by beginEdit() and leaves the caret at the end of the last
        // line; without it the typed words would replace the text.
        texts::typeKey(*scene, Qt::Key_End);
        texts::typeText(*scene, QStringLiteral(" typed"));
        // The edit must be over before painting, as a caret in the picture has no counterpart in
        // the new item.
        scene->setFocusItem(nullptr);
        QVERIFY(texts::textOf(item)->textInteractionFlags() == Qt::NoTextInteraction);
        break;
    case 2:
        m->setFont(testFont(22));
        break;
    case 3:
        m->setRect(QRectF(60, 180, 300, 80));
        break;
    }
    const QImage changed = texts::render(*scene, scene->sceneRect());
    // Makes sure the change is visible at all; otherwise the comparison below would prove nothing.
    QVERIFY(changed != before);

    // Same scene rectangle, so that both pictures have the same size and can be compared pixel by
    // pixel. Both items share the measurement, including its selection.
    QGraphicsScene fresh(scene->sceneRect());
    texts::activate(fresh);
    fresh.addItem(new ZGIText(m));
    QCOMPARE(changed, texts::render(fresh, fresh.sceneRect()));
}

void tst_TextsText::textSetElsewhereIsShown()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("first"));
    auto *item = new ZGIText(m);
    scene->addItem(item);
    QSignalSpy written(m.data(), &ZMeasurementText::textChanged);

    m->setText(QStringLiteral("from a script\ntwo lines"));
    QCOMPARE(item->textToShow(), QStringLiteral("from a script\ntwo lines"));
    QVERIFY(hasFixedLineHeight(item->document(), m->font()));
    // The one signal is that of setText() itself; showing the new text must not write it back.
    QCOMPARE(written.count(), 1);

    // Typing continues from the text shown, not from the old one.
    item->beginEdit();
    texts::typeKey(*scene, Qt::Key_End);
    texts::typeText(*scene, QStringLiteral("s"));
    // The doubled "s" is the typed one, added to "two lines".
    QCOMPARE(m->text(), QStringLiteral("from a script\ntwo liness"));
}

void tst_TextsText::deletedWhileEditing()
{
    QGraphicsScene *scene = newScene();
    auto m = textMeasurement(QStringLiteral("text"));
    auto *item = new ZGIText(m);
    scene->addItem(item);
    item->beginEdit();
    // Replaces "text", which beginEdit() has selected, so the measurement holds "a" from here on.
    texts::typeText(*scene, QStringLiteral("a"));
    // Deleting a graphics item takes it off its scene; this happens here while it has the keyboard
    // focus.
    delete item;
    // The measurement lives on; the scene takes keys and clicks again.
    texts::typeText(*scene, QStringLiteral("b"));
    // A point inside the rectangle where the item was, so a leftover of it would be hit.
    texts::doubleClick(*scene, QPointF(120, 120));
    // Three changes that the item used to follow. None may reach the deleted item.
    m->setRect(QRectF(0, 0, 10, 10));
    m->setFont(testFont(20));
    m->setSelected(false);
    // The "b" typed after the deletion has not arrived.
    QCOMPARE(m->text(), QStringLiteral("a"));
}

void tst_TextsText::editedThroughAView()
{
    // A scene of its own, made active by the real window instead of newScene(). Being declared
    // before the view, it is destroyed after it.
    QGraphicsScene scene(QRectF(0, 0, 500, 300));
    auto m = textMeasurement(QStringLiteral("hello world"), QRectF(100, 100, 250, 60));
    auto *item = new ZGIText(m);
    scene.addItem(item);
    ZGITextImpl *text = texts::textOf(item);

    QGraphicsView view(&scene);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A little larger than the scene and aligned to the top left, so the whole scene is visible,
    // including the empty place clicked later.
    view.resize(520, 320);
    view.show();
    view.activateWindow();
    // Key events and focus need an active window; without this wait the test would depend on the
    // window system's timing.
    QVERIFY(QTest::qWaitForWindowActive(&view));

    // A double click on the fifth character, then typing there.
    const QPoint at = view.mapFromScene(texts::scenePosOfCharacter(text, 5));
    // QTest's double click is the double-click event alone; a mouse sends
    // press, release, double click, release.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    // 5 is the place right after "hello", so the typed ",x" gives "hello,x world".
    QCOMPARE(text->textCursor().position(), 5);
    QTest::keyClicks(&view, QStringLiteral(",x"));
    QCOMPARE(m->text(), QStringLiteral("hello,x world"));

    // A click on empty scene ends editing; keys then change nothing.
    QTest::ignoreMessage(QtDebugMsg, "OnStopEdit");
    QTest::ignoreMessage(QtDebugMsg, "selected true");
    // The press on the empty place is accepted by nobody, and Qt Test warns about that. The
    // warning is expected, so its absence fails the test.
    QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MousePress\" not accepted by receiving widget");
    // (450, 280) is outside the measurement, which ends at (350, 160).
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.mapFromScene(QPointF(450, 280)));
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
    // The click on nothing then deselects, as an undo step.
    QVERIFY(!m->isSelected());
    QTest::keyClicks(&view, QStringLiteral("zz"));
    QCOMPARE(m->text(), QStringLiteral("hello,x world"));
}

ZS_TEST_MAIN(tst_TextsText)
#include "tst_texts_text.moc"
