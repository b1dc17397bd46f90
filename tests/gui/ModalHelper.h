// Answers the next modal window (a message box or dialog) that a command
// opens, and keeps its text, so commands that ask or tell can be tested.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace nbtest {

class TModalAnswer {
public:
    // Act runs on the modal widget once it is up; by default it is closed.
    explicit TModalAnswer(std::function<void(QWidget&)> Act = {})
        : FAct(std::move(Act))
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            FTimer.stop();
            Seen = true;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                Text = box->text();
            if (FAct)
                FAct(*modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                dialog->reject();
        });
        FTimer.start();
    }

    bool Seen = false;
    QString Text;

private:
    std::function<void(QWidget&)> FAct;
    QTimer FTimer;
};

}  // namespace nbtest
