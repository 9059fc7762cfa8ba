/*
 * Converts field values between the types callers use and the few forms a row holds: int, double,
 * QString, or an invalid QVariant for null. No value is kept here; reads and writes go to the
 * owning DataSet, so they act on its active row. The typed getters start from value(), and the
 * typed setters and clear() end in setValue(). normalize() is the conversion on the way in and
 * textOf() the one on the way out; both switch on the field type, so a new type needs a case in
 * each.
 */
#include "Field.h"

#include "CodePage.h"
#include "DataSet.h"
#include "Erro.h"
#include "Localidade.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace dados {

namespace {

constexpr int kTamanhoPadrao = 20;

// Surrounding blanks are accepted, but the rest must be a whole number: " 12 " gives 12, while
// "12,5" and blank text return false. The result is 64-bit, so callers check the narrower range
// themselves.
bool leInteiro(const QString &texto, qint64 &valor)
{
    bool ok = false;
    valor = texto.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

Field::Field(DataSet &dataSet, const QString &name, FieldType type, int size, FieldKind kind, int index)
    : m_dataSet(dataSet)
    , m_name(name)
    , m_type(type)
    , m_size(size)
    , m_kind(kind)
    , m_index(index)
{
    const bool texto = type == FieldType::String || type == FieldType::WideString;
    if (texto && m_size <= 0)
        m_size = kTamanhoPadrao;
    // WideMemo lands here too, since texto leaves it out: its size stays 0 and normalize() never
    // cuts it.
    if (!texto)
        m_size = 0;
    if (type == FieldType::AutoInc)
        m_readOnly = true;
}

bool Field::isTextType() const
{
    return m_type == FieldType::String || m_type == FieldType::WideString || m_type == FieldType::WideMemo;
}

// DateTime is not counted although it is stored as a double; code that wants both, such as
// setAsDateTime(), tests for it separately.
bool Field::isNumeric() const
{
    return m_type == FieldType::AutoInc || m_type == FieldType::SmallInt || m_type == FieldType::Integer
        || m_type == FieldType::Float;
}

// The lookup dataset is kept as a plain pointer, not owned, and the names are stored without being
// checked here.
void Field::setLookup(
    DataSet *lookupDataSet, const QString &keyField, const QString &lookupKeyField, const QString &lookupResultField)
{
    m_lookupDataSet = lookupDataSet;
    m_keyField = keyField;
    m_lookupKeyField = lookupKeyField;
    m_lookupResultField = lookupResultField;
}

// Returns the form the other methods expect: int for the integer types, double for Float and
// DateTime, QString for text. Null input gives null for every type, which is what lets clear()
// pass an invalid QVariant.
QVariant Field::normalize(const QVariant &valor) const
{
    if (!valor.isValid() || valor.isNull())
        return {};
    const int tipo = valor.typeId();
    const bool ehTexto = tipo == QMetaType::QString || tipo == QMetaType::QByteArray;
    switch (m_type) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 n = 0;
        if (ehTexto) {
            const QString t = valor.toString();
            // Blank text means null in integer, Float and DateTime fields, not zero and not an
            // error.
            if (t.trimmed().isEmpty())
                return {};
            if (!leInteiro(t, n))
                throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
        } else if (tipo == QMetaType::Double || tipo == QMetaType::Float) {
            const double d = valor.toDouble();
            // NaN and infinity have to be refused before llround, which has no defined result for
            // them. Halves then round away from zero, so 2.5 becomes 3 and -2.5 becomes -3,
            // whereas the text "2.5" is rejected above.
            if (!std::isfinite(d))
                throw Erro(QStringLiteral("Valor inválido para o campo '%1'").arg(m_name));
            n = std::llround(d);
        } else {
            bool ok = false;
            n = valor.toLongLong(&ok);
            if (!ok)
                throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(valor.toString()));
        }
        // The range is tested while the number is still 64-bit, because the cast to int below
        // would silently change a larger one. 40000 passes for Integer and throws for SmallInt.
        const qint64 minimo = m_type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 maximo = m_type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        if (n < minimo || n > maximo)
            throw Erro(QStringLiteral("O valor %1 está fora do intervalo do campo '%2'").arg(n).arg(m_name));
        return QVariant(static_cast<int>(n));
    }
    case FieldType::Float: {
        if (ehTexto) {
            const QString t = valor.toString();
            if (t.trimmed().isEmpty())
                return {};
            const auto d = Localidade::leNumero(t);
            if (!d)
                throw Erro(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(t));
            return QVariant(*d);
        }
        bool ok = false;
        const double d = valor.toDouble(&ok);
        if (!ok)
            throw Erro(QStringLiteral("Valor inválido para o campo '%1'").arg(m_name));
        return QVariant(d);
    }
    case FieldType::DateTime: {
        // Qt date types and text become a TDateTime; any other value must convert to a finite
        // number and is taken as the day count itself, so 1.5 means noon on 31/12/1899.
        if (tipo == QMetaType::QDateTime)
            return QVariant(DataHora::deQDateTime(valor.toDateTime()));
        if (tipo == QMetaType::QDate)
            return QVariant(DataHora::deQDate(valor.toDate()));
        if (tipo == QMetaType::QTime)
            return QVariant(DataHora::deQTime(valor.toTime()));
        if (ehTexto) {
            const QString t = valor.toString();
            if (t.trimmed().isEmpty())
                return {};
            const auto momento = Localidade::leDataHora(t);
            if (!momento)
                throw Erro(QStringLiteral("'%1' não é uma data e hora válida").arg(t));
            return QVariant(DataHora::deQDateTime(*momento));
        }
        bool ok = false;
        const double d = valor.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw Erro(QStringLiteral("Valor inválido para o campo '%1'").arg(m_name));
        return QVariant(d);
    }
    case FieldType::String:
        // A double is formatted by the same Localidade::numero that textOf() uses for Float
        // fields, so a number copied into a text field reads the same in both.
        if (tipo == QMetaType::Double)
            return QVariant(CodePage::ajusta(Localidade::numero(valor.toDouble()), m_size));
        return QVariant(CodePage::ajusta(valor.toString(), m_size));
    case FieldType::WideString: {
        QString t = tipo == QMetaType::Double ? Localidade::numero(valor.toDouble()) : valor.toString();
        // The length is counted in UTF-16 units and the excess dropped without an error: with size
        // 3, "ABCDE" is stored as "ABC".
        if (t.size() > m_size)
            t.truncate(m_size);
        return QVariant(t);
    }
    case FieldType::WideMemo:
        return QVariant(valor.toString());
    }
    return {};
}

QString Field::textOf(const QVariant &valor) const
{
    if (!valor.isValid())
        return {};
    switch (m_type) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
        if (valor.typeId() == QMetaType::Int)
            return QString::number(valor.toInt());
        return valor.toString();
    case FieldType::Float:
        if (valor.typeId() == QMetaType::QString)
            return valor.toString();
        return Localidade::numero(valor.toDouble());
    case FieldType::DateTime:
        if (valor.typeId() == QMetaType::QString)
            return valor.toString();
        return Localidade::dataHora(DataHora::paraQDateTime(valor.toDouble()));
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::WideMemo:
        return valor.toString();
    }
    return {};
}

QString Field::displayTextOf(const QVariant &valor) const
{
    return textOf(valor);
}

QVariant Field::value() const
{
    return m_dataSet.fieldValue(*this);
}

void Field::setValue(const QVariant &valor)
{
    m_dataSet.setFieldValue(*this, valor);
}

QVariant Field::oldValue() const
{
    return m_dataSet.fieldOldValue(*this);
}

// Only an invalid QVariant is null, so a stored empty string answers false even though asString()
// gives "" for both.
bool Field::isNull() const
{
    return !value().isValid();
}

void Field::clear()
{
    setValue(QVariant());
}

QString Field::asString() const
{
    return textOf(value());
}

void Field::setAsString(const QString &texto)
{
    setValue(QVariant(texto));
}

// Null gives 0, an int is returned directly and a double is rounded as in normalize(). Anything
// else is parsed as text: "00001234" gives 1234, but blank text throws, unlike in asFloat().
qint32 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint32>(std::llround(v.toDouble()));
    qint64 n = 0;
    if (!leInteiro(v.toString(), n) || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(v.toString()));
    return static_cast<qint32>(n);
}

void Field::setAsInteger(qint32 valor)
{
    setValue(QVariant(valor));
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty())
            return 0;
        const auto d = Localidade::leNumero(v.toString());
        if (!d)
            throw Erro(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(v.toString()));
        return *d;
    }
    return v.toDouble();
}

void Field::setAsFloat(double valor)
{
    setValue(QVariant(valor));
}

// Null gives 0, which is also the valid moment 30/12/1899 at midnight, so callers that care must
// ask isNull() first.
TDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const auto momento = Localidade::leDataHora(v.toString());
        if (!momento)
            throw Erro(QStringLiteral("'%1' não é uma data e hora válida").arg(v.toString()));
        return DataHora::deQDateTime(*momento);
    }
    return v.toDouble();
}

void Field::setAsDateTime(TDateTime valor)
{
    // DateTime and numeric fields take the raw day count. Text fields need it formatted first,
    // otherwise normalize() would store the day count as a number instead of a date.
    if (m_type == FieldType::DateTime || isNumeric())
        setValue(QVariant(valor));
    else
        setValue(QVariant(Localidade::dataHora(DataHora::paraQDateTime(valor))));
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

} // namespace dados
