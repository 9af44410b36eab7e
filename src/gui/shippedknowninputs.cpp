#include "shippedknowninputs.h"

#include <QFile>

#include "errors.h"
#include "knowninputs.h"

// At global scope, where the resource's initialiser is declared.
static void initialiseResource()
{
    Q_INIT_RESOURCE(knowninputs);
}

namespace {

KnownInputs readCompiledIn()
{
    initialiseResource();
    const QString name = QStringLiteral(":/shipped/known-inputs.bin");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError("Cannot open file \"" + name.toStdString() + "\". " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    return decodeKnownInputs(Bytes(bytes.begin(), bytes.end()), name.toStdString());
}

} // namespace

const KnownInputs& shippedKnownInputs()
{
    static const KnownInputs known = readCompiledIn();
    return known;
}
