// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the editor the plain accessibility interface until an assistive technology listens.

#include "MemoAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <set>

namespace {

class TPlainMemoAccessible : public QAccessibleWidget {
public:
    explicit TPlainMemoAccessible(QWidget* Editor) : QAccessibleWidget(Editor, QAccessible::EditableText) {}
};

std::set<QObject*>& Editors()
{
    static std::set<QObject*> Registered;
    return Registered;
}

QAccessibleInterface* PlainWhileNobodyListens(const QString&, QObject* Object)
{
    if (AccessibilityListens() || !Editors().count(Object))
        return nullptr;
    return new TPlainMemoAccessible(static_cast<QWidget*>(Object));
}

// Drops each editor's interface that no longer fits, so that the next query builds the right one.
class TListenerWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool Active) override
    {
        for (QObject* Editor : Editors()) {
            QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Editor);
            const bool Plain = dynamic_cast<TPlainMemoAccessible*>(Interface) != nullptr;
            if (Interface && Plain == Active)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Interface));
        }
    }
};

void InstallOnce()
{
    // Both stay for the life of the process: the watch is a static, gone only after Qt, so Qt
    // never holds a dangling observer.
    static TListenerWatch Watch;
    static const bool Installed = [] {
        QAccessible::installFactory(PlainWhileNobodyListens);
        QAccessible::installActivationObserver(&Watch);
        return true;
    }();
    (void)Installed;
}

}  // namespace

void RegisterMemoEditor(QWidget* Editor)
{
    InstallOnce();
    Editors().insert(Editor);
}

void UnregisterMemoEditor(QWidget* Editor)
{
    Editors().erase(Editor);
}

bool AccessibilityListens()
{
    return QAccessible::isActive();
}
