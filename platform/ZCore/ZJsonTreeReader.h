#pragma once

#include "ZAbstractReader.h"

#include <memory>

class ZJsonTreeReaderPrivate;

// Reads a document made by ZJsonTreeWriter. Text that is not such a document
// gives an empty reader with hasError().
class ZCORE_EXPORT ZJsonTreeReader : public ZAbstractReader
{
public:
    explicit ZJsonTreeReader(const QByteArray &json);
    ~ZJsonTreeReader() override;

    static std::unique_ptr<ZJsonTreeReader> fromFile(const QString &path);

    bool enterElement() override;
    bool nextChild() override;
    void skipChild() override;
    bool leaveElement() override;

    bool hasElement() const override;
    QString tag() const override;
    bool hasKey(const QString &key) const override;
    QString key(const QString &key) const override;

    bool deserializeValue(QByteArray &value) override;
    bool deserializeValue(QString &value) override;

    bool hasError() const override;
    QString errorString() const override;

private:
    Q_DISABLE_COPY(ZJsonTreeReader)
    std::unique_ptr<ZJsonTreeReaderPrivate> d;
};
