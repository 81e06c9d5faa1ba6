// The few looks of the window that the platform style does not give: "*" as
// the password character, shown at once; flat one-pixel frames on the fields
// marked with the property "flatFrame"; a pressed tool button's picture and
// caption shifted one pixel right and down; group boxes with an etched frame
// and their caption over its top edge, eight pixels in; drop-down lists that
// show at most their maximum of visible entries and scroll.
#pragma once

#include <QProxyStyle>
#include <QStyleOption>

class ClassicStyle : public QProxyStyle {
public:
    ClassicStyle();

    // Marks a line edit or drop-down list for the flat frame.
    static void SetFlatFrame(QWidget* widget);

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;

private:
    void DrawFlatComboBox(const QStyleOptionComboBox& combo, QPainter* painter,
                          const QWidget* widget) const;
    void DrawGroupBox(const QStyleOptionGroupBox& group, QPainter* painter,
                      const QWidget* widget) const;
};
