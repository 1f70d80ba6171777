/*
 * Measures and draws report text for one face through two paths. A lazily filled glyph cache
 * covers code points below 0x250 and eight punctuation marks. Each entry is looked up in the raw
 * font the first time it is asked for and is then only read. A text whose every character has a
 * cached glyph is measured by summing advances and is drawn as a glyph run at whole-unit
 * positions. Any other text is measured with QFontMetricsF and drawn with QPainter::drawText, so
 * width, elided and draw always agree on which path a text takes.
 */
#include "reporttext.h"

#include <QGlyphRun>
#include <QPainter>
#include <cmath>

namespace {

constexpr char16_t Ellipsis = 0x2026;
// Punctuation of typed names and headings beyond Latin Extended-B.
constexpr std::array<char16_t, 8> Punctuation = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, Ellipsis};
// Marks a glyph that was looked up and found missing, distinct from -1 (not looked up yet), so a
// failed lookup is never repeated.
constexpr float Unsupported = -2;

// Every face shares family, hinting and spacing; only size and weight vary between them.
QFont makeFont(int size, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Sizes are in tenths of a point; the painter's scale maps them to the
    // device, so glyph metrics must not be rounded to whole device pixels.
    f.setPixelSize(size);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing turns ligatures off, so "Office" stays searchable
    // and copyable in the PDF instead of becoming "O\ufb03ce".
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return f;
}

} // namespace

ReportFace::ReportFace(int size, bool bold)
    : m_font(makeFont(size, bold)), m_metrics(m_font), m_raw(QRawFont::fromFont(m_font))
{
}

// Code points below m_latin's size index the table directly; the rest are searched for among the
// eight punctuation marks, and anything else returns nullptr without touching the font.
const ReportFace::Glyph *ReportFace::glyph(char16_t c) const
{
    Glyph *g = nullptr;
    if (c < m_latin.size()) {
        g = &m_latin[c];
    } else {
        for (size_t i = 0; i < Punctuation.size() && !g; ++i) {
            if (Punctuation[i] == c)
                g = &m_punctuation[i];
        }
        if (!g)
            return nullptr;
    }
    if (g->advance == -1) {
        // Set before the lookup, so any failing step below leaves the entry Unsupported for good.
        g->advance = Unsupported;
        // Control characters and the soft hyphen are the text engine's.
        const bool plain = c >= 0x20 && !(c >= 0x7f && c < 0xa0) && c != 0xad;
        const QChar ch(c);
        quint32 index = 0;
        int n = 1;
        // Glyph index 0 is the font's missing glyph, so such a character is left to the full text
        // engine.
        if (plain && m_raw.isValid() && m_raw.glyphIndexesForChars(&ch, 1, &index, &n) && n == 1 && index != 0) {
            QPointF advance;
            if (m_raw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics)) {
                g->index = index;
                // The letter spacing from makeFont is added to each advance: a design advance of
                // 46.2 is stored as 46.25.
                g->advance = float(advance.x() + m_font.letterSpacing());
            }
        }
    }
    return g->advance >= 0 ? g : nullptr;
}

bool ReportFace::simple(const QString &text) const
{
    for (QChar c : text) {
        if (!glyph(c.unicode()))
            return false;
    }
    return true;
}

double ReportFace::width(const QString &text) const
{
    // One character without a cached glyph sends the whole text to QFontMetricsF.
    if (!simple(text))
        return m_metrics.horizontalAdvance(text);
    double w = 0;
    for (QChar c : text)
        w += glyph(c.unicode())->advance;
    return w;
}

QString ReportFace::elided(const QString &text, double room) const
{
    if (width(text) <= room)
        return text;
    const Glyph *ellipsis = glyph(Ellipsis);
    if (!simple(text) || !ellipsis)
        return m_metrics.elidedText(text, Qt::ElideRight, room);
    // Starts from the ellipsis and keeps whole characters while the sum fits. With room 100, an
    // ellipsis of 30 and advances of 25, two characters fit (80), and a third (105) does not.
    double w = ellipsis->advance;
    qsizetype keep = 0;
    for (; keep < text.size(); ++keep) {
        const double next = w + glyph(text[keep].unicode())->advance;
        if (next > room)
            break;
        w = next;
    }
    // Even the ellipsis alone is wider than room, so nothing is returned.
    if (w > room)
        return {};
    return text.left(keep) + QChar(Ellipsis);
}

bool ReportFace::addGlyphs(const QPointF &origin, const QString &text, QList<quint32> *indexes,
                           QList<QPointF> *positions) const
{
    if (!simple(text))
        return false;
    // Only the stored positions are rounded; x adds unrounded advances, so rounding errors do not
    // build up along a long text.
    const double y = std::round(origin.y());
    double x = origin.x();
    for (QChar c : text) {
        const Glyph *g = glyph(c.unicode());
        indexes->append(g->index);
        positions->append(QPointF(std::round(x), y));
        x += g->advance;
    }
    return true;
}

void ReportFace::draw(QPainter &painter, const QPointF &origin, const QString &text) const
{
    if (text.isEmpty())
        return;
    QList<quint32> indexes;
    QList<QPointF> positions;
    if (!addGlyphs(origin, text, &indexes, &positions)) {
        painter.setFont(m_font);
        painter.drawText(origin, text);
        return;
    }
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    // The positions already include origin, so the run is drawn at (0, 0).
    painter.drawGlyphRun(QPointF(0, 0), run);
}

// Sizes are tenths of a point: a 14 pt bold title down to a 7.5 pt footer.
ReportFaces::ReportFaces()
    : title(140, true),
      subtitle(100, false),
      parameter(90, false),
      heading(80, true),
      detail(80, false),
      group(90, true),
      total(80, true),
      footer(75, false)
{
}
