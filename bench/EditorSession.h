// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the benchmarks the editor as start-up leaves it, to open files and type into.

#pragma once

#include <benchmark/benchmark.h>

#include <string>

class TEditControl;

// The editor as start-up leaves it: the document and the windows, the main window shown and
// attached, and the statistics window shown through its menu item when asked for. Tear-down
// follows the program's end: the document first, then the windows, last created first.
class TEditorSession {
public:
    explicit TEditorSession(bool ShowStatistics);
    ~TEditorSession();
    TEditorSession(const TEditorSession&) = delete;
    TEditorSession& operator=(const TEditorSession&) = delete;

    TEditControl* Editor() const;
    // Opens the file as the open command does once its dialog has been answered, and waits until
    // the edit control holds all of it.
    void Open(const std::string& FileName);
    // One real key event that types the letter where the caret stands.
    void Type(char Letter);
    void PutCaretAtMiddleLine();
    // Whether the document, the editor and (when shown) the statistics window hold Length bytes.
    bool AllHold(int Length) const;

    // Lets the toolkit handle what the last action queued, painting included.
    static void Settle();
};

// Opens the file once per round, from an empty document to the text painted in the shown editor;
// only the opening is timed.
void TimeOpening(benchmark::State& State, TEditorSession& Session, const std::string& FileName);
