#include "gui/DockShuttle.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

namespace nb {

TDockShuttle::TDockShuttle(QMainWindow& Guest)
    : FGuest(Guest) {}

TDockShuttle::~TDockShuttle()
{
    ReturnAll();
}

void TDockShuttle::Lend(QDockWidget& Dock, QMainWindow& Home)
{
    if (!LoanOf(&Dock)) {
        FLoans.push_back({&Dock, &Home, Dock.isVisible(), Dock.allowedAreas()});
        Dock.installEventFilter(this);
    }
    MoveTo(*LoanOf(&Dock), FGuest);
    // The first dock lent stays in front of its tab set.
    if (FLoans.front().Dock && FLoans.front().Dock != &Dock)
        FLoans.front().Dock->raise();
}

void TDockShuttle::ReturnAll()
{
    for (TLoan& loan : FLoans) {
        if (!loan.Dock || !loan.Home)
            continue;
        loan.Dock->removeEventFilter(this);
        if (loan.Dock->parentWidget() != loan.Home) {
            MoveTo(loan, *loan.Home);
            loan.Dock->setVisible(loan.WasVisible);
        }
    }
    FLoans.clear();
}

void TDockShuttle::Released(QDockWidget& Dock, QPoint Global)
{
    TLoan* loan = LoanOf(&Dock);
    if (!loan || !loan->Home || !Dock.isFloating())
        return;
    QMainWindow* other = Dock.parentWidget() == &FGuest ? loan->Home.data() : &FGuest;
    if (other->isVisible() && !other->isMinimized() && other->frameGeometry().contains(Global)) {
        MoveTo(*loan, *other);
        Dock.raise();  // in front of its tab set
    }
}

bool TDockShuttle::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::NonClientAreaMouseButtonRelease) {
        // The dock ends its own drag after this event; where it ended up is known only then.
        const QPoint global = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        QTimer::singleShot(0, this, [this, dock = QPointer<QDockWidget>(qobject_cast<QDockWidget*>(Watched)), global] {
            if (dock)
                Released(*dock, global);
        });
    }
    return QObject::eventFilter(Watched, Event);
}

TDockShuttle::TLoan* TDockShuttle::LoanOf(const QObject* Dock)
{
    for (TLoan& loan : FLoans)
        if (loan.Dock == Dock)
            return &loan;
    return nullptr;
}

QDockWidget* TDockShuttle::DockedInGuestBesides(const QDockWidget& Dock) const
{
    for (const TLoan& loan : FLoans)
        if (loan.Dock && loan.Dock != &Dock && loan.Dock->parentWidget() == &FGuest && !loan.Dock->isFloating())
            return loan.Dock;
    return nullptr;
}

void TDockShuttle::MoveTo(TLoan& Loan, QMainWindow& Target)
{
    QDockWidget& dock = *Loan.Dock;
    if (auto* from = qobject_cast<QMainWindow*>(dock.parentWidget()))
        from->removeDockWidget(&dock);
    dock.setAllowedAreas(&Target == &FGuest ? Qt::LeftDockWidgetArea : Loan.HomeAreas);
    // In the guest the docks share one tab set: stacked, the two would need more height than a
    // screen has. Going straight into the tab set keeps the guest from growing on the way.
    if (QDockWidget* partner = &Target == &FGuest ? DockedInGuestBesides(dock) : nullptr)
        Target.tabifyDockWidget(partner, &dock);
    else
        Target.addDockWidget(Qt::LeftDockWidgetArea, &dock);
    dock.setFloating(false);
    dock.show();
}

}  // namespace nb
