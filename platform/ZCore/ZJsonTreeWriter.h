#pragma once

#include "ZAbstractWriter.h"

#include <memory>

class ZJsonTreeWriterPrivate;

// A ZAbstractWriter that builds a JSON document; toJson() gives its text once
// every element is closed. Byte-array values are stored in Base64, so any bytes
// survive.
class ZCORE_EXPORT ZJsonTreeWriter : public ZAbstractWriter
{
public:
    ZJsonTreeWriter();
    ~ZJsonTreeWriter() override;

    void beginElement(const QString &tag) override;
    void setKey(const QString &key, const QString &value) override;
    void serializeValue(const QByteArray &value) override;
    void serializeValue(const QString &value) override;
    void endElement() override;

    bool hasError() const override;
    QString errorString() const override;

    // The document, or an empty array (with hasError()) while elements are
    // still open.
    QByteArray toJson() const;
    // Writes the document atomically (the old file stays on failure).
    bool saveToFile(const QString &path);

private:
    Q_DISABLE_COPY(ZJsonTreeWriter)
    std::unique_ptr<ZJsonTreeWriterPrivate> d;
};
