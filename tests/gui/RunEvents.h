// Qt's events run for the window tests until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace nbtest {

// Runs Qt's events until Done holds or Ms pass; Done's last answer.
inline bool RunUntil(const std::function<bool()>& Done, int Ms = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!Done() && waited.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Done();
}

}  // namespace nbtest
