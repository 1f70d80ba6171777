#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <array>

class QPainter;
class QPointF;

// One type face of a report page, measuring and drawing its texts the same
// way, in the page's units (tenths of a point).
//
// Most report texts are Latin letters and figures; those are mapped to
// glyphs once per character and drawn as glyph runs. Shaping every cell of a
// 4,000-page PDF would cost several times the query. Any other text (another
// script, combining marks) goes through the full text engine.
class ReportFace
{
public:
    ReportFace(int size, bool bold);

    const QFont &font() const { return m_font; }
    double ascent() const { return m_metrics.ascent(); }
    double descent() const { return m_metrics.descent(); }
    double height() const { return m_metrics.ascent() + m_metrics.descent(); }

    double width(const QString &text) const;
    // text shortened with "…" to fit room; unchanged when it fits.
    QString elided(const QString &text, double room) const;
    // Draws text with its baseline starting at origin, in the painter's
    // current pen; the painter's font need not be set.
    void draw(QPainter &painter, const QPointF &origin, const QString &text) const;
    // Adds the glyphs of text at origin to a run of this face, for drawing
    // many texts in one go; false (nothing added) when text needs the full
    // text engine. Glyphs stand on whole units: a tenth of a point is below
    // what paper or screen shows, and whole numbers keep a PDF small.
    bool addGlyphs(const QPointF &origin, const QString &text, QList<quint32> *indexes,
                   QList<QPointF> *positions) const;
    const QRawFont &rawFont() const { return m_raw; }

private:
    struct Glyph
    {
        quint32 index = 0;
        float advance = -1;     // < 0: not looked up yet
    };
    // The glyph of c, or nullptr when c needs the full text engine.
    const Glyph *glyph(char16_t c) const;
    bool simple(const QString &text) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    QRawFont m_raw;
    mutable std::array<Glyph, 0x250> m_latin;
    mutable std::array<Glyph, 8> m_punctuation;
};

// The faces of every kind of line: the layout pass measures with them and the
// renderer draws with them.
struct ReportFaces
{
    ReportFaces();
    ReportFace title, subtitle, parameter, heading, detail, group, total, footer;
};
