# SPDX-License-Identifier: GPL-3.0-or-later
"""What the ratio scripts share: their positional arguments, and timing
several commands side by side, interleaved in a new order each round so
that no command always runs on a warmer or colder machine than another."""
import random
import statistics
import sys


def argument(index, default, kind=str):
    """The script's index-th argument (from 1), or the default."""
    return kind(sys.argv[index]) if len(sys.argv) > index else default


def interleaved(names, run, runs, seed, warm_up=True):
    """run(name) for every name, `runs` rounds, each round in a new order
    (the same orders for the same seed), after one untimed round when
    warm_up; returns {name: [what run returned, a round each]}."""
    order = list(names)
    if warm_up:
        for name in order:
            run(name)
    results = {name: [] for name in order}
    shuffle = random.Random(seed)
    for _ in range(runs):
        shuffle.shuffle(order)
        for name in order:
            results[name].append(run(name))
    return results


def medians(results, index=None):
    """{name: median} of interleaved()'s lists, of item `index` of each
    entry when the runs return tuples."""
    return {name: statistics.median(r if index is None else r[index]
                                    for r in values)
            for name, values in results.items()}
