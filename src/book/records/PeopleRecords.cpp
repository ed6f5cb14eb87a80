#include "book/records/PeopleRecords.h"

#include <cerrno>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {
// strtod follows LC_NUMERIC, which the application sets from the user's environment; shares are read in "C".
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}
} // namespace

std::optional<double> pelmarSharesFromMeta(const std::optional<PelmarMeta>& meta)
{
    if (!meta)
        return std::nullopt;
    const auto it = meta->constFind(QStringLiteral("shares"));
    if (it == meta->cend())
        return std::nullopt;
    if (const double* number = it->number())
        return *number;
    const QString* text = it->string();
    if (!text || text->isEmpty())
        return std::nullopt;
    const QByteArray bytes = text->toUtf8();
    const char first = bytes.front();
    if (first == ' ' || first == '\t' || first == '\n' || first == '\v' || first == '\f' || first == '\r')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    // An embedded NUL also stops the conversion short of the whole text. "inf" and "nan" convert without a
    // range error but are no count of shares, no more than "1e999" is.
    if (errno == ERANGE || end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString PelmarPerson::shareClass() const
{
    if (meta) {
        const auto it = meta->constFind(QStringLiteral("share_class"));
        if (it != meta->cend()) {
            if (auto text = it->text())
                return *text;
        }
    }
    return QStringLiteral("ordinary");
}

const PelmarRegister& PelmarRegisters::registerFor(const QString& key) const
{
    if (key == u"directors")
        return directors;
    if (key == u"secretaries")
        return secretaries;
    if (key == u"members")
        return members;
    if (key == u"pscs")
        return pscs;
    return directorsShareholdings;
}
