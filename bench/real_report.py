# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real-program benchmark's table: medians and spreads of each editor beside its reference.

import datetime
import statistics

from real_long_lines import CARET_COLUMNS, LETTER_BATCHES, LINE_KEYS, SHIFT, STEP_OF

ALIGNED_WITHIN = 10
from real_session import KEYS, KEY_PAUSE, REFERENCE_SIZE, SETTLE_KEYS, SETTLE_PAUSE

OWN = "Velmora"
FLOOR = "Floor"


def milliseconds(seconds):
    if seconds < 0.01:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e3:.1f} ms" if seconds < 10 else f"{seconds:.1f} s"


def byte_count(value):
    return f"{value:+.0f}"


def megabytes(size):
    return f"{size / 2**20:.0f} MB"


def summary(runs, show, repetitions):
    """The median, and the lowest and highest run, so that the spread shows."""
    if isinstance(runs, str):
        return None, f"failed: {runs}"
    median = statistics.median(runs)
    if len(runs) == 1:
        return median, f"{show(median)} (1 run)"
    spread = f"{show(min(runs))}–{show(max(runs))}"
    return median, f"{show(median)} ({spread}{'' if len(runs) == repetitions else f', {len(runs)} runs'})"


def size_name(size):
    return f"{size // 2**20} MB" if size >= 2**20 else f"{size // 1024} KB"


def cheap_reference(results, dd_times, figure, size, show):
    """What the figure is judged against when no peer was measured."""
    if figure in ("cpu_per_key", "lag"):
        runs = results["Velmora"].get(REFERENCE_SIZE)
        median = None if runs is None or isinstance(runs, str) else statistics.median(runs[figure])
        return f"Velmora, {size_name(REFERENCE_SIZE)}: {'failed' if median is None else show(median)}", median
    if figure in ("open_shown", "open_idle"):
        return f"dd read: {show(dd_times[size]['read'])}", dd_times[size]["read"]
    if figure == "save":
        return f"dd conv=fsync: {show(dd_times[size]['write'])}", dd_times[size]["write"]
    return f"file: {megabytes(size)}", size


def medians_and_cells(results, names, figure, size, show, repetitions):
    medians = {}
    cells = []
    for name in names:
        runs = results[name].get(size, "not measured")
        median, cell = summary(runs[figure] if isinstance(runs, dict) else runs, show, repetitions)
        medians[name] = median
        cells.append(cell)
    return medians, cells


def best_peer(medians, peer_names, show):
    measured = {name: medians[name] for name in peer_names if medians[name] is not None}
    if not measured:
        return "none", None
    best = min(measured, key=measured.get)
    return f"{best}: {show(measured[best])}", measured[best]


def rows(results, sizes, dd_times, repetitions):
    """Table rows: figure, one cell per editor, reference, ratio of Velmora to it, goal, met.

    Each figure is judged against the references its plan names: the floor program, the best
    peer (when peers were measured, otherwise something cheap measured in the same run, see
    cheap_reference), dd, or the file's size."""
    names = list(results)
    peer_names = [name for name in names if name not in (OWN, FLOOR)]
    largest = max(sizes)
    peer = "peer" if peer_names else "cheap"
    plan = []
    for size in sizes:
        plan.append((f"CPU per keystroke until settled, {size_name(size)}", "cpu_per_key_settled", size,
                     milliseconds, [(FLOOR, "≤ 1.2× floor", 1.2), ("peer", "≤ 0.8× best peer", 0.8)]))
    plan += [(f"Settled after the last key, {size_name(size)}", "settled", size, milliseconds,
              [(FLOOR, "", None), ("peer", "", None)]) for size in sizes]
    plan += [(f"CPU per keystroke less idle allowance, {size_name(size)}", "cpu_per_key", size, milliseconds,
              [(peer, "", None)]) for size in sizes]
    plan += [(f"Lag after the last key, {size_name(size)}", "lag", size, milliseconds, [(peer, "", None)])
             for size in sizes]
    plan += [(f"Open to text shown, {size_name(size)}", "open_shown", size, milliseconds,
              [("dd", "≤ 2× dd", 2), ("peer", "", None)] if size == largest else [(peer, "", None)])
             for size in sizes]
    plan += [(f"Open to idle, {size_name(size)}", "open_idle", size, milliseconds, [(peer, "", None)])
             for size in sizes]
    plan += [(f"Save to idle, {size_name(size)}", "save", size, milliseconds, [(peer, "", None)]) for size in sizes]
    plan += [(f"Peak memory, {size_name(size)}", "peak", size, megabytes,
              [("file", "≤ 1.5× file", 1.5), ("peer", "", None)] if size == largest else [(peer, "", None)])
             for size in sizes]
    plan += [(f"Bytes the save added ({SETTLE_KEYS + KEYS} keys typed), {size_name(size)}", "bytes_added", size,
              byte_count, []) for size in sizes]
    for label, figure, size, show, references in plan:
        medians, cells = medians_and_cells(results, names, figure, size, show, repetitions)
        own = medians[OWN]
        for kind, goal, limit in references:
            if kind == "peer" and not peer_names or kind == FLOOR and FLOOR not in results:
                continue
            if kind == "peer":
                reference = best_peer(medians, peer_names, show)
            elif kind == FLOOR:
                reference = (f"floor: {'failed' if medians[FLOOR] is None else show(medians[FLOOR])}", medians[FLOOR])
            elif kind == "dd":
                reference = (f"dd read: {show(dd_times[size]['read'])}", dd_times[size]["read"])
            elif kind == "file":
                reference = (f"file: {megabytes(size)}", size)
            else:
                reference = cheap_reference(results, dd_times, figure, size, show)
            ratio = own / reference[1] if own is not None and reference[1] else None
            met = None if limit is None or ratio is None else ratio <= limit
            yield label, cells, reference[0], ratio, goal, met
        if not references:
            yield label, cells, "", None, "", None


def print_dd_times(dd_times):
    """The machine's own speed in the same run, so that a reader can scale the figures."""
    print("dd on this machine in the same run (file in the page cache; bs=256M): " + "; ".join(
        f"{size_name(size)} read {milliseconds(times['read'])}, written with conv=fsync {milliseconds(times['write'])}"
        for size, times in sorted(dd_times.items())))


def print_table(table, names, repetitions):
    print(f"The real program on Xvfb, keys from xdotool, {datetime.date.today().isoformat()}: medians "
          f"of {repetitions} runs (lowest–highest), the editors in turns run by run; {SETTLE_KEYS} letters "
          f"{SETTLE_PAUSE * 1e3:.0f} ms apart counted until settled, then {KEYS} keys {KEY_PAUSE * 1e3:.0f} ms "
          f"apart counted less the idle allowance; statistics window shown in Velmora, counts window in the "
          f"floor program")
    print()
    print_rows(table, names)


def print_rows(table, names):
    print(f"| Figure | {' | '.join(names)} | Reference | Ratio | Goal | Met |")
    print("|---" * (len(names) + 5) + "|")
    for label, cells, reference_cell, ratio, goal, met in table:
        shown_ratio = "" if ratio is None else f"{ratio:.2f}×"
        verdict = "" if met is None else ("yes" if met else "NO")
        print(f"| {label} | {' | '.join(cells)} | {reference_cell} | {shown_ratio} | {goal} | {verdict} |")


LINE_PLAN = [("open to idle", "open_idle", milliseconds, ("≤ 0.3 s", lambda own, ratio: own <= 0.3)),
             ("End and Home in turn, per key", "end", milliseconds, ("≤ 1 ms", lambda own, ratio: own <= 0.001)),
             ("Ctrl+End and Ctrl+Home in turn, per key", "ctrl_end", milliseconds,
              ("≤ 1 ms", lambda own, ratio: own <= 0.001))]
for _place in ("start", "middle", "end"):
    LINE_PLAN += [(f"a letter at its {_place}", f"letter_{_place}", milliseconds,
                   ("≤ 1.2× short lines", lambda own, ratio: ratio is not None and ratio <= 1.2)),
                  (f"settled after the last letter at its {_place}", f"settled_{_place}", milliseconds,
                   ("at once (≤ 0.1 s)", lambda own, ratio: own <= 0.1))]
LINE_PLAN += [("peak memory", "peak", megabytes, None)]


def line_cell(result, figure, show):
    """An editor's figure in the long line beside the same in ordinary lines."""
    values = []
    for text in ("line", "lines"):
        figures = result[text]
        step = STEP_OF[figure]
        if figure in figures:
            values.append(show(figures[figure]))
        elif step in figures["failed"]:
            values.append(f"failed: {figures['failed'][step]}")
        else:
            values.append(f"not reached ({figures.get('stopped', 'not measured')})")
    return f"{values[0]} (lines: {values[1]})"


def long_line_rows(results, sizes):
    """Rows: figure, one cell per editor (one line, and as many bytes of ordinary lines),
    Velmora's own ordinary lines as the reference, the ratio of its long line to them, goal, met."""
    names = list(results)
    for size in sizes:
        for label, figure, show, goal in LINE_PLAN:
            cells = [line_cell(results[name][size], figure, show) for name in names]
            line, lines = (results[OWN][size][text] for text in ("line", "lines")) if OWN in results else ({}, {})
            own, short = line.get(figure), lines.get(figure)
            # A letter's ratio is taken of batches typed one after the other, not of the medians.
            if figure.startswith("letter_"):
                ratio = line.get(figure.replace("letter_", "letter_ratio_"))
            else:
                ratio = own / short if own is not None and short else None
            met = goal[1](own, ratio) if goal and own is not None else None
            yield (f"One line of {size_name(size)}: {label}", cells,
                   "" if short is None else f"Velmora, lines: {show(short)}", ratio, goal[0] if goal else "", met)
        cells = [far_end_cell(results[name][size]["far_end"]) for name in names]
        own = far_end_cell(results[OWN][size]["far_end"]) if OWN in results else ""
        yield (f"One line of {size_name(size)}: far end drawn as in a short line", cells, "", None, "right",
               {"right": True, "wrong": False}.get(own.split(":")[0]))


def far_end_cell(result):
    if isinstance(result, str):
        return result[:80]
    differing, shift = result
    if differing <= CARET_COLUMNS:
        return f"right: {differing} columns differ (shift {shift} px)"
    # A best shift at the edge of the search says the two views were not scrolled alike, not
    # that the long line was drawn wrong.
    if abs(shift) > SHIFT - ALIGNED_WITHIN:
        return f"not aligned: {differing} columns differ at the best shift, {shift} px"
    return f"wrong: {differing} columns differ (shift {shift} px)"


def print_long_line_table(table, names):
    print(f"Long lines on Xvfb, {datetime.date.today().isoformat()}: one run of each editor and text, "
          f"{LINE_KEYS} keys {SETTLE_PAUSE * 1e3:.0f} ms apart for each figure, counted until settled, the "
          f"letters the median of {LETTER_BATCHES} such batches, typed into the long line and the ordinary "
          f"lines in turn, and their ratio the median of the ratios of batches typed one after the other; "
          f"each cell gives the long line and, in brackets, as many bytes of ordinary lines")
    print()
    print_rows(table, names)
