# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real-program benchmark's table: medians and spreads of each editor beside its reference.

import datetime
import statistics

from real_session import KEYS, KEY_PAUSE, REFERENCE_SIZE


def milliseconds(seconds):
    return f"{seconds * 1e3:.1f} ms" if seconds < 10 else f"{seconds:.1f} s"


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


def rows(results, sizes, dd_times, repetitions):
    """Table rows: figure, one cell per editor, reference, ratio of Velmora to it, goal, met.

    The reference is the better peer when peers were measured, otherwise something cheap measured
    in the same run (cheap_reference)."""
    names = list(results)
    peer_names = names[1:]
    largest = max(sizes)
    plan = [(f"CPU per keystroke, {size_name(size)}", "cpu_per_key", size, milliseconds,
             ("≤ 1 ms", lambda value, size: value <= 0.001)) for size in sizes]
    plan += [(f"Lag after the last key, {size_name(size)}", "lag", size, milliseconds,
              ("≤ 50 ms", lambda value, size: value <= 0.05)) for size in sizes]
    plan += [(f"Open to text shown, {size_name(size)}", "open_shown", size, milliseconds, None) for size in sizes]
    plan += [(f"Open to idle, {size_name(size)}", "open_idle", size, milliseconds, None) for size in sizes]
    plan += [(f"Save to idle, {size_name(size)}", "save", size, milliseconds, None) for size in sizes]
    plan += [(f"Peak memory, {size_name(size)}", "peak", size, megabytes,
              ("≤ 2.5× file", lambda value, size: value <= 2.5 * size) if size == largest else None)
             for size in sizes]
    for label, figure, size, show, goal in plan:
        if figure == "open_shown" and size == largest:
            yield from open_rows(results, size, dd_times, repetitions)
            continue
        medians = {}
        cells = []
        for name in names:
            median, cell = summary(results[name][size][figure] if isinstance(results[name][size], dict)
                                   else results[name][size], show, repetitions)
            medians[name] = median
            cells.append(cell)
        own = medians[names[0]]
        if peer_names:
            measured = {name: medians[name] for name in peer_names if medians[name] is not None}
            best = min(measured, key=measured.get) if measured else None
            reference = (f"{best}: {show(measured[best])}", measured[best]) if best else ("none", None)
        else:
            reference = cheap_reference(results, dd_times, figure, size, show)
        ratio = own / reference[1] if own is not None and reference[1] else None
        met = goal[1](own, size) if goal and own is not None else None
        yield label, cells, reference[0], ratio, goal[0] if goal else "", met


def open_rows(results, size, dd_times, repetitions):
    """The first text shown of the largest text, beside a dd read of it in the same run and, when
    they were measured, beside the better peer."""
    names = list(results)
    medians = {}
    cells = []
    for name in names:
        runs = results[name][size]
        median, cell = summary(runs["open_shown"] if isinstance(runs, dict) else runs, milliseconds, repetitions)
        medians[name] = median
        cells.append(cell)
    own = medians[names[0]]
    read = dd_times[size]["read"]
    label = f"Open to text shown, {size_name(size)}"
    yield (label, cells, f"dd read: {milliseconds(read)}", own / read if own is not None else None, "≤ 2× dd",
           None if own is None else own <= 2 * read)
    measured = {name: medians[name] for name in names[1:] if medians[name] is not None}
    if measured:
        best = min(measured, key=measured.get)
        yield (label, cells, f"{best}: {milliseconds(measured[best])}", own / measured[best] if own is not None
               else None, "≤ better peer", None if own is None else own <= measured[best])


def print_dd_times(dd_times):
    """The machine's own speed in the same run, so that a reader can scale the figures."""
    print("dd on this machine in the same run (file in the page cache; bs=256M): " + "; ".join(
        f"{size_name(size)} read {milliseconds(times['read'])}, written with conv=fsync {milliseconds(times['write'])}"
        for size, times in sorted(dd_times.items())))


def print_table(table, names, repetitions, with_peers):
    print(f"The real program on Xvfb, keys from xdotool, {datetime.date.today().isoformat()}: medians "
          f"of {repetitions} runs (lowest–highest), {KEYS} keys {KEY_PAUSE * 1e3:.0f} ms apart, "
          f"statistics window shown in Velmora")
    print()
    reference = "Better peer" if with_peers else "Reference"
    print(f"| Figure | {' | '.join(names)} | {reference} | Ratio | Goal | Met |")
    print("|---" * (len(names) + 5) + "|")
    for label, cells, reference_cell, ratio, goal, met in table:
        shown_ratio = "" if ratio is None else f"{ratio:.2f}×"
        verdict = "" if met is None else ("yes" if met else "NO")
        print(f"| {label} | {' | '.join(cells)} | {reference_cell} | {shown_ratio} | {goal} | {verdict} |")
