#pragma once
// The design values of the island and its tabs, named by what they are for: the type scale, the
// spacing and the white-on-glass shades. Views read them here instead of writing numbers.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Type scale.
    Q_PROPERTY(int textSmall MEMBER m_textSmall CONSTANT)     // captions, notes, the closed music title, tips
    Q_PROPERTY(int textBody MEMBER m_textBody CONSTANT)       // the closed signs, labels, secondary lines
    Q_PROPERTY(int textTitle MEMBER m_textTitle CONSTANT)     // titles, field text
    Q_PROPERTY(int textHeading MEMBER m_textHeading CONSTANT) // a card's heading
    // Spacing between siblings and padding inside a surface.
    Q_PROPERTY(int spacingTight MEMBER m_spacingTight CONSTANT)   // a small symbol or dot and its label
    Q_PROPERTY(int spacingSmall MEMBER m_spacingSmall CONSTANT)
    Q_PROPERTY(int spacing MEMBER m_spacing CONSTANT)
    Q_PROPERTY(int spacingLarge MEMBER m_spacingLarge CONSTANT)
    Q_PROPERTY(int padding MEMBER m_padding CONSTANT)         // inside a field, a card, a popup's text
    Q_PROPERTY(int cardPadding MEMBER m_cardPadding CONSTANT)
    Q_PROPERTY(int signMargin MEMBER m_signMargin CONSTANT)   // the closed signs' distance from the island's ends
    // Colours.
    Q_PROPERTY(QColor dim MEMBER m_dim CONSTANT)                       // secondary text
    Q_PROPERTY(QColor subtitle MEMBER m_subtitle CONSTANT)             // a popup's second line
    Q_PROPERTY(QColor placeholder MEMBER m_placeholder CONSTANT)       // an empty field's hint
    Q_PROPERTY(QColor faint MEMBER m_faint CONSTANT)                   // the idle capsule
    Q_PROPERTY(QColor track MEMBER m_track CONSTANT)                   // a level bar's empty part
    Q_PROPERTY(QColor ring MEMBER m_ring CONSTANT)                     // a thin ring's or figure bar's empty part
    Q_PROPERTY(QColor surface MEMBER m_surface CONSTANT)               // a field, card, tile or tab at rest
    Q_PROPERTY(QColor surfaceLit MEMBER m_surfaceLit CONSTANT)         // a lit tile, a pill that is off
    Q_PROPERTY(QColor surfaceLifted MEMBER m_surfaceLifted CONSTANT)   // a tab being dragged
    Q_PROPERTY(QColor surfacePressed MEMBER m_surfacePressed CONSTANT)
    Q_PROPERTY(QColor row MEMBER m_row CONSTANT)                       // a list row
    Q_PROPERTY(QColor rowHover MEMBER m_rowHover CONSTANT)
    Q_PROPERTY(QColor hairline MEMBER m_hairline CONSTANT)             // a glass or tip border
    Q_PROPERTY(QColor rimTop MEMBER m_rimTop CONSTANT)                 // a tile's inner rim, top to bottom
    Q_PROPERTY(QColor rimBottom MEMBER m_rimBottom CONSTANT)
    Q_PROPERTY(QColor selection MEMBER m_selection CONSTANT)           // selected text
public:
    VELMORIX_SINGLETON(Theme)
    Theme() = default;

    static QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
    int m_textSmall = 11, m_textBody = 12, m_textTitle = 13, m_textHeading = 14;
    int m_spacingTight = 5, m_spacingSmall = 6, m_spacing = 8, m_spacingLarge = 10, m_padding = 12, m_cardPadding = 14,
        m_signMargin = 11;
    QColor m_dim = white(0.6), m_subtitle = white(0.65), m_placeholder = white(0.5), m_faint = white(0.35),
           m_track = white(0.22), m_ring = white(0.13), m_surface = white(0.07), m_surfaceLit = white(0.11), m_surfaceLifted = white(0.16),
           m_surfacePressed = white(0.22), m_row = white(0.06), m_rowHover = white(0.12), m_hairline = white(0.14),
           m_rimTop = white(0.32), m_rimBottom = white(0.05), m_selection = white(0.3);
};

} // namespace velmorix
