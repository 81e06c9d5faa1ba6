/*
 * Builds the main window in code from its stored layout. The constructor links the database
 * components: the query runs on the connection, the provider works on the query, and the client
 * dataset finds the provider by its name. It then loads the pictures, creates the controls at
 * their stored pixel positions, sets the tab order and wires the handlers, in that order, since
 * each step uses what the one before made. PlaceBands stretches the four bands (Panel2, GroupBox1,
 * GroupBox2, Panel1) across the window on every resize, while the busy panel Panel5 keeps its
 * fixed place above them.
 */
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "common/QtAnsiText.h"
#include "common/RegionalSettings.h"
#include "db/posting/PostingStatement.h"
#include "vadezozeviziriduz/ClassicStyle.h"
#include "vadezozeviziriduz/DatePicker.h"
#include "vadezozeviziriduz/ServerPicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

// Outside any namespace, as the macro needs.
static void LoadWindowPictures() {
    // Registers the window's resources, so the ":/vadezozeviziriduz/..." paths of the window icon
    // and the tool button pictures can be found.
    Q_INIT_RESOURCE(vadezozeviziriduz);
}

Tfcontavtascontado* fcontavtascontado = nullptr;

using common::FromAnsi;

namespace {

// The stored layout's measures, at 96 pixels per inch.
constexpr QSize designClientSize(346, 255);
// Band heights; GroupBox2 gets whatever height is left between GroupBox1 and Panel1.
constexpr int panel2Height = 57;
constexpr int groupBox1Height = 105;
constexpr int panel1Height = 52;

// The size is set in pixels so the text matches the pixel-measured layout; the first family in the
// list that is installed is used.
QFont SansFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Arial")});
    font.setPixelSize(pixelSize);
    return font;
}

QFont NarrowFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(pixelSize);
    return font;
}

// The objectName is the stored name, so a control can be found by the name it has in the layout.
template <class TControl> TControl* Create(QWidget* parent, const char* name) {
    auto* control = new TControl(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

QLabel* CreateLabel(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* label = Create<QLabel>(parent, name);
    label->setText(FromAnsi(caption));
    label->move(left, top);
    label->adjustSize(); // labels size themselves to their text
    return label;
}

QLineEdit* CreateEdit(QWidget* parent, const char* name, QRect geometry) {
    auto* edit = Create<QLineEdit>(parent, name);
    edit->setGeometry(geometry);
    return edit;
}

QDateEdit* CreateDatePicker(QWidget* parent, const char* name, QRect geometry) {
    QDateEdit* picker = Create<DatePicker>(parent, name);
    // The regional short date, as the statement sends it.
    picker->setDisplayFormat(common::ShortDateQtFormat(common::SystemTimeLocale()));
    picker->setCalendarPopup(true);
    // The stored start date; CiaExit puts today in both pickers once the connection is made.
    picker->setDate(QDate(2003, 1, 20));
    picker->setGeometry(geometry);
    return picker;
}

QToolButton* CreateToolButton(QWidget* parent, const char* name, const char* caption,
                              const char* picture, QRect geometry) {
    auto* button = Create<QToolButton>(parent, name);
    button->setText(FromAnsi(caption));
    button->setIcon(QIcon(QLatin1String(picture)));
    button->setIconSize(QSize(46, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A click leaves the focus where it was, so pressing a button never pulls the focus out of Cia
    // and never fires CiaExit; F2 and Esc reach the buttons through the key preview.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(NarrowFont(11));
    button->setGeometry(geometry);
    return button;
}

QFrame* CreateBandPanel(QWidget* parent, const char* name) {
    auto* panel = Create<QFrame>(parent, name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

} // namespace

// Members are built in their declaration order (Components, Talvora, SQLQuery1, PRepArticulos,
// CRepArticulos), so each owner passed in already exists.
Tfcontavtascontado::Tfcontavtascontado(QWidget* parent)
    : QWidget(parent), Talvora("Talvora"), SQLQuery1("SQLQuery1", &Talvora),
      PRepArticulos(db::kPostingProviderName, &SQLQuery1),
      CRepArticulos("CRepArticulos", &Components) {
    // Stored component settings and wiring.
    db::ConfigureCompanyConnection(Talvora);
    Components.Add(&SQLQuery1);
    Components.Add(&PRepArticulos);
    Components.Add(&CRepArticulos);
    // The client dataset reaches PRepArticulos through this name, the same one PRepArticulos was
    // built with.
    CRepArticulos.ProviderName = db::kPostingProviderName;

    // Must run before any picture is loaded: the icon below and the tool buttons' pictures come
    // from these resources.
    LoadWindowPictures();
    // An icon already set for the application is kept.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/vadezozeviziriduz/program.png")));

    setObjectName(QStringLiteral("fcontavtascontado"));
    setWindowTitle(FromAnsi("Contabilizar ventas de contado"));
    setFont(SansFont(11));
    // Created before CreateControls, which hands it to several controls; as a child of the window
    // it is deleted along with the window.
    classicStyle_ = new ClassicStyle();
    classicStyle_->setParent(this);
    CreateControls();
    SetTabOrder();
    WireHandlers();
    // The resize event this leads to runs PlaceBands, which needs the bands that CreateControls
    // made.
    resize(designClientSize);
    EFecIni->setFocus(); // taken when the window first becomes active
}

Tfcontavtascontado::~Tfcontavtascontado() = default;

void Tfcontavtascontado::CreateControls() {
    Panel2 = CreateBandPanel(this, "Panel2");
    Label2 = Create<QLabel>(Panel2, "Label2");
    Label2->setText(FromAnsi(
        "Este programa genera la contabilizaci\xF3n de las ventas diarias de un punto de venta "
        "registradas con el NIT del cliente de contado y con el prefijo y punto de venta "
        "especificados."));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(16, 6, 333, 49);

    GroupBox1 = Create<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(FromAnsi("Origen:"));
    Label5 = CreateLabel(GroupBox1, "Label5", "Servidor : ", 16, 16);
    Servidor = Create<ServerPicker>(GroupBox1, "Servidor");
    Servidor->setEditable(false); // pick an entry, never type one
    Servidor->setMaxVisibleItems(8);
    Servidor->setGeometry(76, 8, 120, 21);
    Label8 = CreateLabel(GroupBox1, "Label8", "Usuario : ", 16, 40);
    Tusua = CreateEdit(GroupBox1, "Tusua", QRect(76, 32, 97, 21));
    Label9 = CreateLabel(GroupBox1, "Label9", "Clave : ", 17, 64);
    TClave = CreateEdit(GroupBox1, "TClave", QRect(76, 56, 97, 21));
    TClave->setEchoMode(QLineEdit::Password);
    Label6 = CreateLabel(GroupBox1, "Label6",
                         "Compa\xF1\xED"
                         "a:",
                         17, 88);
    Cia = CreateEdit(GroupBox1, "Cia", QRect(76, 80, 45, 21));
    for (QWidget* flat : {static_cast<QWidget*>(Servidor), static_cast<QWidget*>(Tusua),
                          static_cast<QWidget*>(TClave), static_cast<QWidget*>(Cia)}) {
        ClassicStyle::SetFlatFrame(flat);
        flat->setStyle(classicStyle_);
    }

    GroupBox2 = Create<QGroupBox>(this, "GroupBox2");
    GroupBox2->setTitle(FromAnsi("Par\xE1metros "));
    Label4 = CreateLabel(GroupBox2, "Label4", "Desde:", 8, 24);
    EFecIni = CreateDatePicker(GroupBox2, "EFecIni", QRect(45, 16, 89, 21));
    Label10 = CreateLabel(GroupBox2, "Label10", "Hasta:", 136, 23);
    EFecFin = CreateDatePicker(GroupBox2, "EFecFin", QRect(173, 15, 89, 21));
    Label7 = CreateLabel(GroupBox2, "Label7", "Prefijo:", 265, 24);
    Pref = CreateEdit(GroupBox2, "Pref", QRect(300, 16, 45, 21));

    Panel1 = CreateBandPanel(this, "Panel1");
    SpeedButton3 = CreateToolButton(Panel1, "SpeedButton3", "F2: Ejecutar",
                                    ":/vadezozeviziriduz/execute.png", QRect(61, 1, 65, 50));
    // Greyed out until CiaExit has connected, so F2, which clicks it, does nothing before then.
    SpeedButton3->setEnabled(false);
    SpeedButton2 = CreateToolButton(Panel1, "SpeedButton2", "Esc: Cancelar",
                                    ":/vadezozeviziriduz/cancel.png", QRect(237, 1, 65, 50));
    for (QWidget* styled :
         {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2),
          static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton2)})
        styled->setStyle(classicStyle_);

    // Created last, so it lies above the bands; not aligned, so it never moves.
    Panel5 = Create<QLabel>(this, "Panel5");
    Panel5->setFrameStyle(QFrame::Box | QFrame::Raised);
    Panel5->setLineWidth(1);
    Panel5->setMidLineWidth(0);
    Panel5->setAlignment(Qt::AlignCenter);
    Panel5->setTextFormat(Qt::PlainText); // the caption carries a typed company code
    // Filled, so the fields beneath it do not show through.
    Panel5->setAutoFillBackground(true);
    Panel5->setFont(SansFont(13));
    QPalette busyPalette = Panel5->palette();
    busyPalette.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
    Panel5->setPalette(busyPalette);
    // Only a starting caption; ShowBusyPanel sets the text each time it shows the panel.
    Panel5->setText(FromAnsi("Generando informe. espere un momento..."));
    // At 98 to 139 it covers the password field and parts of the user and company fields of
    // GroupBox1 (57 to 162).
    Panel5->setGeometry(8, 98, 337, 41);
    Panel5->setFocusPolicy(Qt::NoFocus);
    Panel5->hide();
}

void Tfcontavtascontado::SetTabOrder() {
    // Tab runs from the dates and prefix through the login fields and ends at Cia, which connects
    // when left by Tab; the loop links each control to the next, six pairs for seven controls.
    QWidget* const order[] = {EFecIni, Pref, EFecFin, Servidor, Tusua, TClave, Cia};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// At the design size of 346 by 255: Panel2 spans 0 to 57, GroupBox1 57 to 162, GroupBox2 162 to
// 203 (41 high) and Panel1 203 to 255.
void Tfcontavtascontado::PlaceBands() {
    const int width = this->width();
    Panel2->setGeometry(0, 0, width, panel2Height);
    GroupBox1->setGeometry(0, panel2Height, width, groupBox1Height);
    const int panel1Top = height() - panel1Height;
    Panel1->setGeometry(0, panel1Top, width, panel1Height);
    const int groupBox2Top = panel2Height + groupBox1Height;
    // Below a height of 214 (57 + 105 + 52) the gap is negative, so GroupBox2 gets height 0 and
    // Panel1 overlaps the bands above it.
    GroupBox2->setGeometry(0, groupBox2Top, width, std::max(0, panel1Top - groupBox2Top));
}
