#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrl>
#include <QPointer>
#include <QWidget>
#include <optional>

class LayoutImages;

// One image reference resolved to a picture: a data: picture at once, an address fetched through LayoutImages
// (none given: never fetched). ready() fires when a fetched picture arrives.
class PictureSlot : public QObject {
    Q_OBJECT
public:
    explicit PictureSlot(LayoutImages* images, QObject* parent = nullptr);
    void setSource(const std::optional<QString>& source);
    const QImage& image() const { return m_image; }

Q_SIGNALS:
    void ready();

private:
    static QCoro::Task<void> fetchInto(QPointer<PictureSlot> self, QPointer<LayoutImages> images,
                                       Generation::Ticket request, QUrl url);

    QPointer<LayoutImages> m_images;
    std::optional<QString> m_source;
    QImage m_image;
    Generation m_requests;
};

// Draws `image` fitted inside `box`, aspect kept, at the box's left edge and vertically centred.
void paintFitted(QPainter& painter, const QImage& image, const QRectF& box);

// One image reference, fitted inside the widget.
class LayoutImage : public QWidget {
    Q_OBJECT
public:
    LayoutImage(const QString& source, LayoutImages* images, QSize box, QWidget* parent = nullptr);
    const QImage& image() const { return m_slot->image(); }
    QSize sizeHint() const override { return m_box; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureSlot* m_slot;
    QSize m_box;
};

// A letterhead's header or footer: its band alone, else its first image and its lines (the first large and bold).
class HeadPartView : public QWidget {
    Q_OBJECT
public:
    HeadPartView(const LetterheadPart& part, qreal em, LayoutImages* images, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Paints into `rect` for hosts that draw a part themselves; returns the height used.
    static qreal paintPart(QPainter& painter, const LetterheadPart& part, qreal em, const QRectF& rect,
                           const QImage& band, const QImage& firstImage);
    static qreal partHeight(const LetterheadPart& part, qreal em, qreal width, const QImage& band);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LetterheadPart m_part;
    qreal m_em;
    PictureSlot* m_band;
    PictureSlot* m_first;
};

// The miniature page of a built-in style: 118 × 150 points at scale 1.
class BuiltinThumb : public QWidget {
    Q_OBJECT
public:
    BuiltinThumb(const QString& id, qreal scale, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static void paintThumb(QPainter& painter, const QString& id, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_id;
    qreal m_scale;
};

// A sample page of minutes in a look: the letterhead's header, the title, the meeting line, two items, the footer.
class LayoutPagePreview : public QWidget {
    Q_OBJECT
public:
    LayoutPagePreview(std::optional<LetterheadPreview> head, std::optional<MinutesLook> look, QString builtin, bool own,
                      qreal em, LayoutImages* images, QWidget* parent = nullptr);
    void setLayoutInputs(std::optional<LetterheadPreview> head, std::optional<MinutesLook> look, QString builtin,
                         bool own);
    qreal minimumPageHeight() const { return m_em >= 10 ? 380 : 330; }
    QFont pageFont(qreal points, QFont::Weight weight) const;
    bool titleLeft() const;
    // The footer line shown, empty when none.
    QString footerText() const;
    bool showsHeader() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal contentHeight(qreal width) const;
    // The page's width inside its margins at the widget's width.
    qreal innerWidth() const { return width() - 4 - 2 * 2.7 * m_em; }
    // A footer too long for the page's line ends in an ellipsis, the whole of it in the tooltip.
    void showFooterTip();

    std::optional<LetterheadPreview> m_head;
    std::optional<MinutesLook> m_look;
    QString m_builtin;
    bool m_own;
    qreal m_em;
    PictureSlot* m_headBand;
    PictureSlot* m_headImage;
    PictureSlot* m_footBand;
};

// A template in a list: the Word icon for a firm template, the built-in thumbnail otherwise, on a 40-point tile.
class TemplateIcon : public QWidget {
    Q_OBJECT
public:
    TemplateIcon(bool own, const QString& builtin, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_own;
    QString m_builtin;
};

// The serif of built-in styles: Georgia where installed, else the desktop's serif.
QFont layoutSerif(qreal points, QFont::Weight weight);
