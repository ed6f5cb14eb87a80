#pragma once
#include "ui/ItemListLayout.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Places its widgets left to right at their ideal sizes and starts a new row when the next one would pass the right
// edge. A row always holds at least one widget: one wider than the width keeps its full width and runs past the
// edge, unless its height follows its width (a wrapping text): that one is as wide as the row and as high as it needs.
// Rows are top-aligned and start at the left edge, or are centred; the same spacing separates neighbours and rows.
class FlowLayout : public ItemListLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr, qreal spacing = 8);

    // The fit rule, free of widgets: the size for the given ideal sizes (no width = everything on one row) ...
    static QSizeF sizeFor(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing);
    // ... and each widget's frame inside the given bounds.
    static QList<QRectF> place(const QList<QSizeF>& sizes, const QRectF& bounds, qreal spacing, bool centred = false);

    qreal flowSpacing() const { return m_spacing; }
    void setFlowSpacing(qreal spacing);
    // Each row centred in the width, as under a centred text.
    void setCentred(bool centred);

    Qt::Orientations expandingDirections() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // At `width`, items whose height follows their width are no wider than it.
    QList<QSizeF> idealSizes(std::optional<int> width = std::nullopt) const;

    qreal m_spacing;
    bool m_centred = false;
};
