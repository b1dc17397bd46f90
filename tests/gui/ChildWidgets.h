// A window's named children for the window tests: a missing one fails the test.
#pragma once

#include "ModalHelper.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace nbtest {

template <class T>
T& ChildOf(const QObject& Parent, const char* Name)
{
    T* child = Parent.findChild<T*>(QString::fromLatin1(Name));
    EXPECT_NE(child, nullptr) << Name;
    return *child;
}

// Clicks the named button and answers the message box it shows; its text.
inline QString ClickAndAnswer(const QObject& Parent, const char* Button)
{
    TModalAnswer answer;
    ChildOf<QPushButton>(Parent, Button).click();
    return answer.Text;
}

}  // namespace nbtest
