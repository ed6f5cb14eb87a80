#pragma once
#include <QColor>

class QWidget;

// The fixed colours of the main window's pages, dialogs, company screens and sign-in screens. Opaque sRGB, the same
// in light and dark appearance.
namespace Palette {
inline constexpr QColor ink{0x0D, 0x1B, 0x2A};        // main text and icon colour; the dialog backdrop's tint
inline constexpr QColor inkSoft{0x3F, 0x4A, 0x5A};    // softer text and icons
inline constexpr QColor muted{0x5A, 0x65, 0x76};      // secondary text and icons
inline constexpr QColor line{0xE3, 0xE7, 0xEC};       // hairline borders and dividers
inline constexpr QColor lineStrong{0xD5, 0xDB, 0xE3}; // stronger borders (field outlines)
inline constexpr QColor fill{0xEE, 0xF1, 0xF4};       // neutral fill
inline constexpr QColor fillSoft{0xF0, 0xF2, 0xF5};   // light neutral fill
inline constexpr QColor cobalt{0x25, 0x63, 0xEB};     // accent: text, icons and accent fills
inline constexpr QColor cobaltSoft{0xEA, 0xF1, 0xFE}; // light accent fill
inline constexpr QColor cobaltDeep{0x1D, 0x4E, 0xD8}; // accent text on the light accent fill (the "Default" tag)
inline constexpr QColor teal{0x0F, 0x76, 0x6E};       // second accent (text and icons)
inline constexpr QColor tealSoft{0xE0, 0xF2, 0xEF};   // light fill of the second accent
inline constexpr QColor orange{0xC2, 0x41, 0x0C};     // third accent (text and icons)
inline constexpr QColor orangeSoft{0xFF, 0xF1, 0xE6}; // light fill of the third accent
inline constexpr QColor danger{0xDC, 0x26, 0x26};     // error text, destructive actions
inline constexpr QColor canvas{0xF7, 0xF9, 0xFB};     // page background
inline constexpr QColor disabled{0xB7, 0xC0, 0xCC};   // disabled controls
inline constexpr QColor paper{0xF7, 0xF8, 0xFA};      // paper-like surface

inline constexpr QColor white{0xFF, 0xFF, 0xFF};       // card and field fills, the brand mark's bars
inline constexpr QColor placeholder{0x8C, 0x9A, 0xAD}; // placeholder text of the sign-in widgets and company forms; source notes
inline constexpr QColor violet{0x7C, 0x3A, 0xED}; // fourth accent (text and icons)
inline constexpr QColor violetSoft{0xF3, 0xE8, 0xFF}; // light fill of the fourth accent

// The tones of a state, the same in every area: chips, notices, marks and tiles.
namespace status {
inline constexpr QColor good{0x15, 0x80, 0x3D}; // done, filed, published, resolved, "on"
inline constexpr QColor goodFill{0xDC, 0xFC, 0xE7};
inline constexpr QColor goodMark{0x16, 0xA3, 0x4A}; // dots, bars and live marks of a good state
inline constexpr QColor bad{0xB9, 0x1C, 0x1C}; // overdue, late, "for decision"
inline constexpr QColor badFill{0xFE, 0xE2, 0xE2};
inline constexpr QColor badWash{0xFE, 0xF2, 0xF2}; // a quieter ground of the same
inline constexpr QColor badEdge{0xFE, 0xCA, 0xCA};
inline constexpr QColor due{0xB4, 0x53, 0x09}; // due soon, drafts, inactive
inline constexpr QColor dueDeep{0x92, 0x40, 0x0E}; // notices' words, "for discussion"
inline constexpr QColor dueFill{0xFE, 0xF3, 0xC7};
inline constexpr QColor dueWash{0xFF, 0xFB, 0xEB}; // notices' ground
inline constexpr QColor dueEdge{0xFD, 0xE6, 0x8A};
inline constexpr QColor dueMark{0xF5, 0x9E, 0x0B};
inline constexpr QColor info{0x1D, 0x4E, 0xD8}; // under way, scheduled
inline constexpr QColor infoFill{0xDB, 0xEA, 0xFE};
inline constexpr QColor infoWash{0xE0, 0xED, 0xFB}; // tiles and chips of a state to look at
inline constexpr QColor infoMark{0x41, 0x91, 0xD7};
} // namespace status

// Grounds inside cards.
namespace surface {
inline constexpr QColor row{0xF8, 0xFA, 0xFC}; // value rows, table heads, boxed tiles
inline constexpr QColor tile{0xE8, 0xEE, 0xF6}; // icon tiles and initials behind a person
inline constexpr QColor pill{0xF0, 0xF2, 0xF6}; // count pills and neutral badges
inline constexpr QColor picked{0xF7, 0xFA, 0xFF}; // a picked or highlighted row or box
inline constexpr QColor chosen{0xF5, 0xF9, 0xFF}; // a chosen option's row or card
inline constexpr QColor ticked{0xF2, 0xF6, 0xFE}; // a ticked row
} // namespace surface

// Edges and rules inside cards.
namespace edge {
inline constexpr QColor idle{0xB9, 0xC3, 0xD0}; // tick rings, radio marks and dashed borders at rest
inline constexpr QColor dash{0xCB, 0xD5, 0xE1}; // dashed tile borders, field borders at rest
inline constexpr QColor accent{0x9D, 0xB8, 0xF5}; // dashed outlines of a highlighted box and of a drop
inline constexpr QColor accentPale{0xC7, 0xD8, 0xFB}; // quiet bars of charts
inline constexpr QColor rule{0xD0, 0xD5, 0xDD}; // rules on paper
inline constexpr QColor danger{0xF3, 0xC4, 0xC4}; // the edge of a plain danger button
} // namespace edge

// The board's own: its pack editor's resolution rows and flagged tiles.
namespace board {
inline constexpr QColor openFill{0xF7, 0xFA, 0xFE}; // an open resolution's row
inline constexpr QColor openBorder{0xC7, 0xD7, 0xEC};
inline constexpr QColor flaggedBorder{0xF1, 0xE3, 0xB5}; // a tile that asks for attention
inline constexpr QColor paperSlides{0xEA, 0x58, 0x0C}; // the kind tile of a slide deck
inline constexpr QColor paperText{0x64, 0x74, 0x8B}; // the kind tile of a text or any other paper
} // namespace board

// The company book's own: a standing's dot beside a company's line and the avatars of the list.
namespace companies {
inline constexpr QColor dueDot{0xD9, 0x77, 0x06}; // a standing due soon
inline constexpr QColor avatarRose{0xBE, 0x18, 0x5D}; // the sixth avatar
} // namespace companies

// Speakers' names told apart, with the accents above: the meeting page's and the live captions'.
namespace speaker {
inline constexpr QColor purple{0x7E, 0x22, 0xCE}; // the meeting page's fourth speaker
inline constexpr QColor blue{0x1B, 0x5F, 0xAA}; // live captions' first speaker
inline constexpr QColor green{0x0E, 0x9F, 0x7E}; // live captions' second speaker
inline constexpr QColor lilac{0x8A, 0x4F, 0xD8}; // live captions' third speaker
inline constexpr QColor plum{0x9D, 0x17, 0x4D}; // live captions' sixth speaker
} // namespace speaker

// The team page's own: the cover's bars and invitations.
namespace team {
inline constexpr QColor coverLight{0xDC, 0xE7, 0xFD};
inline constexpr QColor coverMid = edge::accentPale;
inline constexpr QColor coverDeep{0xB4, 0xCB, 0xF9};
inline constexpr QColor inviteRowFill{0xFF, 0xFB, 0xF7}; // pending invitation rows
inline constexpr QColor inviteRing{0xF5, 0xB7, 0x8A}; // the dashed ring of an invitation's avatar
} // namespace team

// The people tab's information requests.
namespace people {
inline constexpr QColor answersIn{0x93, 0x37, 0x0D}; // answers waiting to be accepted
inline constexpr QColor answersInFill{0xFE, 0xF0, 0xC7};
inline constexpr QColor onRecord{0x05, 0x60, 0x3A}; // accepted into the record
inline constexpr QColor onRecordFill{0xD1, 0xFA, 0xDF};
} // namespace people

// The minutes layout's pages and their previews of paper.
namespace layout {
inline constexpr QColor paperSecondary{0x47, 0x54, 0x67}; // meeting line, letterhead detail lines, footer
inline constexpr QColor paperBody{0x1F, 0x29, 0x37}; // paragraphs
inline constexpr QColor paperStroke{0x98, 0xA2, 0xB3}; // placeholder strokes of thumbnails
inline constexpr QColor noticeFill{0xFE, 0xF3, 0xE2}; // the "you have your own letterhead" notice
} // namespace layout

// The OneDrive card.
namespace onedrive {
inline constexpr QColor troubleText{0x9A, 0x34, 0x12};
inline constexpr QColor troubleFill{0xFF, 0xF4, 0xE8};
inline constexpr QColor troubleBorder{0xF5, 0xC9, 0x9B};
inline constexpr QColor connectedBorder{0xA7, 0xD7, 0xCF};
inline constexpr QColor fileBox{0xF5, 0xF7, 0xFA};
inline constexpr QColor shadow{0x0D, 0x1B, 0x2A, 45}; // the card's shadow: ink at 18%
} // namespace onedrive

// White laid over ink: a selected dark row's badge, a spinner's track on a dark button.
namespace onInk {
inline constexpr QColor faint{0xFF, 0xFF, 0xFF, 46};
inline constexpr QColor track{0xFF, 0xFF, 0xFF, 70};
} // namespace onInk

inline constexpr QColor switchOn{0x34, 0xC7, 0x59}; // the profile's settings switches when on
inline constexpr QColor almostClear{0, 0, 0, 1}; // an overlay's ground that still takes the clicks around a card
} // namespace Palette

// Light or dark: how a view is drawn. The main window is forced light; other windows follow the system.
enum class Appearance { Light, Dark };

// A colour with a light and a dark value, resolved for the view being drawn each time it is painted.
struct AdaptiveColor {
    QColor light;
    QColor dark;
    constexpr QColor resolve(Appearance appearance) const { return appearance == Appearance::Dark ? dark : light; }
    // Resolved for the appearance of `widget` (see appearanceOf).
    QColor resolve(const QWidget* widget) const;
};

// The appearance-dependent colours of the meetings screen and the page and card styles.
namespace AdaptivePalette {
inline constexpr AdaptiveColor appBackground{{0xF7, 0xF8, 0xFA}, {0x08, 0x0F, 0x18}};    // page background, loading background
inline constexpr AdaptiveColor appAccent{{0x1B, 0x5F, 0xAA}, {0x3B, 0x82, 0xF6}};        // link buttons, card-title symbols
inline constexpr AdaptiveColor appText{{0x0D, 0x1B, 0x2A}, {0xF1, 0xF5, 0xF9}};          // titles and main text, selected segment
inline constexpr AdaptiveColor appTextSecondary{{0x64, 0x74, 0x8B}, {0x94, 0xA3, 0xB8}}; // subtitles, details, unselected segments
inline constexpr AdaptiveColor appSurface{{0xF1, 0xF3, 0xF6}, {0x14, 0x25, 0x36}};       // segmented-control track
inline constexpr AdaptiveColor appSurfaceAlt{{0xF8, 0xFA, 0xFC}, {0x14, 0x25, 0x36}};    // meetings-screen surfaces
inline constexpr AdaptiveColor appBorder{{0xE2, 0xE8, 0xF0}, {0x1E, 0x2F, 0x44}};        // card and secondary-button borders
inline constexpr AdaptiveColor appTextTertiary{{0x94, 0xA3, 0xB8}, {0x64, 0x74, 0x8B}};  // empty-state and placeholder symbols
inline constexpr AdaptiveColor appCard{{0xFF, 0xFF, 0xFF}, {0x0D, 0x1B, 0x2A}};          // card fill, secondary button at rest
inline constexpr AdaptiveColor appAccentSoft{{0xEF, 0xF6, 0xFF}, {0x0D, 0x2A, 0x4A}};    // tile behind a card title's symbol
inline constexpr AdaptiveColor appPrimary{{0x0D, 0x1B, 0x2A}, {0x3B, 0x82, 0xF6}};       // primary-button fill
inline constexpr AdaptiveColor appGreen{{0x15, 0x80, 0x3D}, {0x22, 0xC5, 0x5E}};         // meetings-screen success marks
inline constexpr AdaptiveColor appDanger{{0xDC, 0x26, 0x26}, {0xEF, 0x44, 0x44}};        // error texts
inline constexpr AdaptiveColor appGreenBright{{0x16, 0xA3, 0x4A}, {0x22, 0xC5, 0x5E}};   // meetings-screen live marks
inline constexpr AdaptiveColor appFill{{0xF1, 0xF5, 0xF9}, {0x1A, 0x30, 0x48}};          // secondary button while pressed
} // namespace AdaptivePalette

// The appearance a widget is drawn in: the nearest forced appearance up its parent chain (setAppearance), else that of
// the nearest window with a palette of its own (pop-ups follow the window they open from), else the system's; a
// palette's window colour tells light from dark.
Appearance appearanceOf(const QWidget* widget);
// Forces `widget` and everything inside it to one appearance and repaints them.
void setAppearance(QWidget* widget, Appearance appearance);
