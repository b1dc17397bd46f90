// TDockShuttle: lends dock widgets that one main window owns (their home) to another (the
// guest): the workbench borrows the main window's CPU and OS windows for a tab set in its strip
// on the left.
// A floating dock that the user lets go over the other window docks there, so a dock can be
// dragged into the guest and back. Before the guest goes, ReturnAll gives every dock back to
// its home as it was before the loan: the home stays the one owner, and nothing it owns is
// freed with the guest.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <vector>

class QDockWidget;
class QMainWindow;

namespace nb {

class TDockShuttle : public QObject {
    Q_OBJECT
public:
    explicit TDockShuttle(QMainWindow& Guest);
    ~TDockShuttle() override;

    // Takes Dock from Home into the guest's left strip, in a tab set with the docks lent before,
    // and shows it.
    void Lend(QDockWidget& Dock, QMainWindow& Home);
    // Every dock back to its home, docked on the left, shown or hidden as before the loan.
    void ReturnAll();
    // Dock was let go at Global (screen coordinates): when it floats and Global lies on the
    // other window, it docks there.
    void Released(QDockWidget& Dock, QPoint Global);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TLoan {
        QPointer<QDockWidget> Dock;
        QPointer<QMainWindow> Home;
        bool WasVisible = false;
        Qt::DockWidgetAreas HomeAreas;
    };
    TLoan* LoanOf(const QObject* Dock);
    // A lent dock other than Dock that is docked in the guest, or null.
    QDockWidget* DockedInGuestBesides(const QDockWidget& Dock) const;
    void MoveTo(TLoan& Loan, QMainWindow& Target);

    QMainWindow& FGuest;
    std::vector<TLoan> FLoans;
};

}  // namespace nb
