/*
 * Draws a few widget parts its own way and passes every other hint, metric and drawing request to
 * the wrapped platform style. Widgets whose "flatFrame" property is true get a one-pixel dark
 * outline instead of the platform's line-edit and combo-box frames. Every group box with a
 * group-box option gets a two-tone frame with its caption cut into the top edge. The helpers take
 * their geometry from subControlRect, so the group-box rectangles there and DrawGroupBox must
 * change together. Nested primitives and text are drawn through proxy(), so a style that wraps
 * this one still applies to them.
 */
#include "vadezozeviziriduz/ClassicStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

const char* const flatFrameProperty = "flatFrame";

// A null widget, or one without the property, reads as false and keeps the platform frame.
bool HasFlatFrame(const QWidget* widget) {
    return widget != nullptr && widget->property(flatFrameProperty).toBool();
}

// QRect's right and bottom are inclusive, so an outline of the full rect would spill one pixel
// further; shrinking it keeps a 100x20 field's outline on pixels 0..99 and 0..19. save and restore
// give the caller back its pen and brush.
void DrawFlatFrame(QPainter* painter, const QRect& rect, const QPalette& palette) {
    painter->save();
    painter->setPen(palette.color(QPalette::Dark));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace

// A style of its own, so that changing the application's style later does
// not delete the one this proxy wraps.
ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void ClassicStyle::SetFlatFrame(QWidget* widget) {
    widget->setProperty(flatFrameProperty, true);
}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == SH_LineEdit_PasswordCharacter)
        return '*';
    // With a delay of 0, each typed character is masked at once instead of showing briefly.
    if (hint == SH_LineEdit_PasswordMaskDelay)
        return 0;
    // A drop-down list under the field, which shows at most maxVisibleItems
    // and scrolls; the popup kind that styles like Fusion use ignores it.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    // A pressed button's contents move one pixel right and one pixel down.
    if (metric == PM_ButtonShiftHorizontal || metric == PM_ButtonShiftVertical)
        return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameLineEdit && HasFlatFrame(widget)) {
        DrawFlatFrame(painter, option->rect, option->palette);
        return;
    }
    // The panel is filled with the Base brush and then outlined, so the platform panel is never
    // drawn beneath it.
    if (element == PE_PanelLineEdit && HasFlatFrame(widget)) {
        painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
        DrawFlatFrame(painter, option->rect, option->palette);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    // A flat-marked combo box whose option is not a combo-box option falls through to the platform
    // drawing.
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        control == CC_ComboBox && combo != nullptr && HasFlatFrame(widget)) {
        DrawFlatComboBox(*combo, painter, widget);
        return;
    }
    if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        control == CC_GroupBox && group != nullptr) {
        DrawGroupBox(*group, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl subControl, const QWidget* widget) const {
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || group == nullptr)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QFontMetrics& metrics = option->fontMetrics;
    switch (subControl) {
    case SC_GroupBoxLabel:
        // The caption sits 8 pixels in, one text line high and 2 pixels wider than its text. For
        // text 50 pixels wide in a 14-pixel font, this gives QRect(8, 0, 52, 14). The frame then
        // starts 7 pixels down, through the caption's middle.
        return QRect(8, 0, metrics.horizontalAdvance(group->text) + 2, metrics.height());
    case SC_GroupBoxFrame:
        return option->rect.adjusted(0, metrics.height() / 2, 0, 0);
    case SC_GroupBoxContents:
        return option->rect.adjusted(2, metrics.height(), -2, -2);
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void ClassicStyle::DrawFlatComboBox(const QStyleOptionComboBox& combo, QPainter* painter,
                                    const QWidget* widget) const {
    // A white field with a flat frame and a drop-down button inside it.
    const bool enabled = combo.state & State_Enabled;
    // A disabled field is filled with the Window brush instead of white.
    painter->fillRect(combo.rect, combo.palette.brush(enabled ? QPalette::Base : QPalette::Window));
    DrawFlatFrame(painter, combo.rect, combo.palette);

    QStyleOptionButton button;
    // Only the QStyleOption base part is copied, so the button takes the combo box's palette,
    // direction and font metrics.
    button.QStyleOption::operator=(combo);
    button.rect =
        subControlRect(CC_ComboBox, &combo, SC_ComboBoxArrow, widget).adjusted(0, 1, -1, -1);
    button.state = combo.state & (State_Enabled | State_MouseOver);
    if (combo.activeSubControls & SC_ComboBoxArrow && combo.state & State_Sunken)
        button.state |= State_Sunken;
    else
        button.state |= State_Raised;
    proxy()->drawPrimitive(PE_PanelButtonBevel, &button, painter, widget);

    QStyleOption arrow = combo;
    // For an 18x20 button, this leaves a 12x12 area for the arrow.
    arrow.rect = button.rect.adjusted(3, 4, -3, -4);
    arrow.state = combo.state & State_Enabled;
    proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
}

void ClassicStyle::DrawGroupBox(const QStyleOptionGroupBox& group, QPainter* painter,
                                const QWidget* widget) const {
    const QRect frame = subControlRect(CC_GroupBox, &group, SC_GroupBoxFrame, widget);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(group.palette.color(QPalette::Dark));
    // The dark outline and the light outline one pixel lower and to the right overlap, which gives
    // the etched line.
    painter->drawRect(frame.adjusted(0, 0, -2, -2));
    painter->setPen(group.palette.color(QPalette::Light));
    painter->drawRect(frame.adjusted(1, 1, -1, -1));
    const QRect label = subControlRect(CC_GroupBox, &group, SC_GroupBoxLabel, widget);
    // Filling the caption area erases the frame lines under it, so the text reads over a gap.
    painter->fillRect(label, group.palette.brush(QPalette::Window));
    painter->restore();
    proxy()->drawItemText(painter, label.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          group.palette, group.state & State_Enabled, group.text,
                          QPalette::WindowText);
}
