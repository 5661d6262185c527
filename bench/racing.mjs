// The stretches of racing in a sampled tick count, and the pace and CPU
// share over them, trimmed at each end. For bench/web_cost.mjs.
import { hz } from './processes.mjs';

const pauseMs = 500;    // a count standing still this long is a pause, not racing
const trimMs = 250;     // left out at each end of a stretch of racing
const shortestMs = 500; // a stretch shorter than this, once trimmed, is not used

// The stretches of racing in a count sampled at times: [first, last] time at
// which the count was seen to move, with no standstill of pauseMs between.
function stretches(times, counts) {
    const found = [];
    let first = null;
    let last = null;
    for (let i = 1; i < times.length; ++i) {
        if (counts[i] > counts[i - 1]) {
            if (first === null || times[i - 1] - last >= pauseMs) {
                if (first !== null) found.push([first, last]);
                first = times[i];
            }
            last = times[i];
        }
    }
    if (first !== null) found.push([first, last]);
    return found;
}

function interpolate(times, values, t) {
    let i = 1;
    while (i < times.length - 1 && times[i] < t) ++i;
    const [t0, t1, v0, v1] = [times[i - 1], times[i], values[i - 1], values[i]];
    return t1 === t0 ? v1 : v0 + ((v1 - v0) * (t - t0)) / (t1 - t0);
}

// Over the trimmed stretches: ticks (and frames) per second and the CPU
// share of each group of processes, each group a function of the pid.
export function racing(times, counts, frames, samples, groupOf) {
    let ms = 0;
    let ticks = 0;
    let drawn = 0;
    let used = 0;
    const cpu = {};
    const lengths = [];
    for (const [first, last] of stretches(times, counts)) {
        lengths.push(Math.round(interpolate(times, counts, last) - interpolate(times, counts, first)));
        const from = samples.find((s) => s.t >= first + trimMs);
        const to = samples.findLast((s) => s.t <= last - trimMs);
        if (!from || !to || to.t - from.t < shortestMs) {
            lengths[lengths.length - 1] = `(${lengths[lengths.length - 1]})`;
            continue;
        }
        ++used;
        ms += to.t - from.t;
        ticks += interpolate(times, counts, to.t) - interpolate(times, counts, from.t);
        if (frames) drawn += interpolate(times, frames, to.t) - interpolate(times, frames, from.t);
        for (const [pid, after] of to.cpu) {
            const group = groupOf(pid);
            cpu[group] = (cpu[group] || 0) + after - (from.cpu.get(pid) ?? after);
        }
    }
    if (used === 0) throw new Error('no stretch of racing long enough to measure');
    const share = {};
    for (const group in cpu) share[group] = cpu[group] / hz / (ms / 1000);
    return { seconds: ms / 1000, stretches: `${used} stretches (ticks: ${lengths.join(', ')})`,
             ticksPerS: (ticks * 1000) / ms,
             framesPerS: frames ? (drawn * 1000) / ms : null, share };
}
