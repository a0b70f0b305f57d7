#include "ZDiscardQuestion.h"

#include "Application.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

QString ZDiscardQuestion::objectName()
{
    return QStringLiteral("DiscardMeasurementsQuestion");
}

bool ZDiscardQuestion::canAsk()
{
    Application *app = Application::instance();
    return app && app->asksQuestions();
}

QMessageBox *ZDiscardQuestion::ask(QWidget *parent, const QString &text, std::function<void()> onDiscard)
{
    if (!canAsk())
        return nullptr;
    if (parent) {
        if (auto *open = parent->findChild<QMessageBox *>(objectName(), Qt::FindDirectChildrenOnly))
            return open;
    }
    auto *box = new QMessageBox(QMessageBox::Question, parent ? parent->window()->windowTitle() : QString(), text,
                                QMessageBox::Discard | QMessageBox::Cancel, parent);
    box->setObjectName(objectName());
    box->setDefaultButton(QMessageBox::Cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, onDiscard = std::move(onDiscard)](int) {
        if (box->clickedButton() == box->button(QMessageBox::Discard) && onDiscard)
            onDiscard();
    });
    box->open();
    return box;
}
