// The main window: its stored layout, its handlers and the components it owns.
// Each handler lives in a file of its own (Tfcontavtascontado_<Handler>.cpp).
#pragma once

#include "db/components/Component.h"
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"

#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStyle;
class QToolButton;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

class Tfcontavtascontado : public QWidget {
    Q_OBJECT

public:
    explicit Tfcontavtascontado(QWidget* parent = nullptr);
    ~Tfcontavtascontado() override;

    // Controls, by their stored names (also their objectName).
    QFrame* Panel2;
    QLabel* Label2;
    QGroupBox* GroupBox1;
    QLabel* Label5;
    QComboBox* Servidor;
    QLabel* Label8;
    QLineEdit* Tusua;
    QLabel* Label9;
    QLineEdit* TClave;
    QLabel* Label6;
    QLineEdit* Cia;
    QGroupBox* GroupBox2;
    QLabel* Label4;
    QDateEdit* EFecIni;
    QLabel* Label10;
    QDateEdit* EFecFin;
    QLabel* Label7;
    QLineEdit* Pref;
    QFrame* Panel1;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton2;
    QLabel* Panel5;

    // Non-visual components, wired as stored.
    db::ComponentOwner Components;
    db::TSQLConnection Talvora;
    db::TSQLQuery SQLQuery1;
    db::TDataSetProvider PRepArticulos;
    db::TClientDataSet CRepArticulos;

    // Handlers.
    void FormCreate();
    void FormClose(TCloseAction& action);
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void CiaExit();
    void SpeedButton3Click();
    void SpeedButton2Click();
    std::string diraplicacion();

    // Busy panel: caption (8-bit text), shown, then painted before returning.
    void ShowBusyPanel(const std::string& text);
    void HideBusyPanel();
    void RepaintSynchronously();

    const std::vector<std::string>& ServerList() const { return Lista; }

    // Closes the connection and opens it again on the company, server, user
    // and password now on screen, with the busy panel shown meanwhile. Leaving
    // Cia does this; so does the posting run when the fields no longer match.
    void OpenCompanyDatabase();
    // True while the connection is open with the server, user, password and
    // company code now on screen.
    bool ConnectionMatchesFields() const;

signals:
    // The focus left Cia for another control of this window (Tab, Shift+Tab
    // or a click); CiaExit is connected to it.
    void CiaLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void WireHandlers();
    void PlaceBands();
    void PlaceOnDesktop();
    bool IsKeyForThisWindow(const QObject* receiver) const;

    std::vector<std::string> Lista;
    QStyle* classicStyle_ = nullptr;
    bool placed_ = false;
};

// The one instance, set by Application::CreateForm.
extern Tfcontavtascontado* fcontavtascontado;
