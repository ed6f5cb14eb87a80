#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QResource>
#include <QScreen>
#include <QSet>

namespace {

// The web files named the medium and semibold cuts as families of their own ("Figtree Medium"); the bundled copies
// also carry the shared family name. A font asked for as family + weight is still resolved through the family each
// file registered first, so a file that lacks the shared name is found all the same.
struct Registered {
    QMutex mutex;
    QHash<QString, QString> familyFor; // "<family>/<weight>" -> registered family
    QSet<QString> loaded;              // resource paths already added
    QSet<QString> families;            // families whose files were added
};

Registered& registered()
{
    static Registered r;
    return r;
}

QString key(const QString& family, int weight) { return family + QLatin1Char('/') + QString::number(weight); }

// The fonts are stored uncompressed in the program, so their bytes are handed over where they lie rather than
// copied into memory of their own.
int addFontFile(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data()) {
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
    }
    return QFontDatabase::addApplicationFont(path);
}

void addFamily(const char* family, const char* stem)
{
    static const std::pair<int, QFont::Weight> weights[] = {
        {400, QFont::Normal}, {500, QFont::Medium}, {600, QFont::DemiBold}, {700, QFont::Bold}};
    auto& r = registered();
    for (const auto& [number, weight] : weights) {
        // Only the latin subset: the latin-ext file reports the same family and style but lacks the basic letters,
        // and Qt may pick it for a whole run of text, which then falls back to another family letter by letter.
        for (const char* subset : {"latin"}) {
            const QString path = QStringLiteral(":/fonts/%1-%2-%3-normal.ttf")
                                     .arg(QLatin1String(stem), QLatin1String(subset))
                                     .arg(number);
            QMutexLocker lock(&r.mutex);
            if (r.loaded.contains(path))
                continue;
            r.loaded.insert(path);
            lock.unlock();
            const int id = addFontFile(path);
            if (id < 0)
                continue;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty())
                continue;
            lock.relock();
            r.familyFor.insert(key(QLatin1String(family), weight), families.first());
        }
    }
}

qreal logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

void Fonts::ensureRegistered(const char* family)
{
    auto& r = registered();
    {
        QMutexLocker lock(&r.mutex);
        if (r.families.contains(QLatin1String(family)))
            return;
        r.families.insert(QLatin1String(family));
    }
    const QLatin1String name(family);
    if (name == QLatin1String(kFigtree)) {
        addFamily(kFigtree, "figtree");
    } else if (name == QLatin1String(kFigtreeTabular)) {
        addFamily(kFigtreeTabular, "figtree-tabular");
    } else if (name == QLatin1String(kOutfit)) {
        addFamily(kOutfit, "outfit");
    } else if (name == QLatin1String(kNewsreader)) {
        addFamily(kNewsreader, "newsreader");
        // The one italic cut paper texts use.
        const QString italic = QStringLiteral(":/fonts/newsreader-latin-400-italic.ttf");
        QMutexLocker lock(&r.mutex);
        if (!r.loaded.contains(italic)) {
            r.loaded.insert(italic);
            lock.unlock();
            addFontFile(italic);
        }
    }
}

void Fonts::registerFonts()
{
    ensureRegistered(kFigtree);
    ensureRegistered(kFigtreeTabular);
    ensureRegistered(kNewsreader);
}

void Fonts::registerOutfitFont() { ensureRegistered(kOutfit); }

void Fonts::registerAll()
{
    registerFonts();
    registerOutfitFont();
}

QFont Fonts::font(const char* family, qreal points, QFont::Weight weight)
{
    // A family's files are read the first time it is asked for, not at start-up.
    ensureRegistered(family);
    QString actual;
    {
        auto& r = registered();
        QMutexLocker lock(&r.mutex);
        actual = r.familyFor.value(key(QLatin1String(family), weight));
    }
    QFont f;
    QStringList families;
    if (!actual.isEmpty())
        families << actual;
    families << QLatin1String(family);
    f.setFamilies(families);
    f.setWeight(weight);
    // Point size from design points: pixels = points * dpi / 72, so this gives exactly pt(points) pixels.
    f.setPointSizeF(pt(points) * 72.0 / logicalDpi());
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

void Fonts::applyApplicationFont() { QApplication::setFont(figtree(kStockControlSize)); }

QFont Fonts::figtreeTabular(qreal points, QFont::Weight weight)
{
    QFont f = font(kFigtreeTabular, points, weight);
    const QFont plain = font(kFigtree, points, weight);
    f.setFamilies(f.families() + plain.families());
    return f;
}

QFont Fonts::newsreader(qreal points, QFont::Weight weight, bool italic)
{
    QFont f = font(kNewsreader, points, weight);
    QStringList families = f.families();
    families << QStringLiteral("Georgia") << QStringLiteral("Noto Serif") << QStringLiteral("DejaVu Serif");
    f.setFamilies(families);
    f.setStyleHint(QFont::Serif);
    f.setItalic(italic);
    return f;
}
