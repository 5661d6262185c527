// The processes a run measures, as /proc tells of them: each one's parent and
// CPU time, its command line and name, the family under a process, each
// thread's CPU time by its process's kind, the X server; and a sampler that
// reads their CPU times every sampleMs. For bench/web_cost.mjs.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export const sampleMs = 50; // how often the ticks and the CPU times are read
export const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());
export const now = () => performance.timeOrigin + performance.now(); // ms since the epoch

// /proc/PID/stat: [parent, CPU ticks (user + system)], or null once it is gone.
export function stat(pid) {
    try {
        const line = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const fields = line.slice(line.lastIndexOf(')') + 2).split(' ');
        return [Number(fields[1]), Number(fields[11]) + Number(fields[12])];
    } catch {
        return null;
    }
}

// Chromium's processes may rewrite theirs as one line, the arguments spaced.
export function command(pid) {
    try {
        return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
    } catch {
        return [];
    }
}

export function comm(pid) {
    try {
        return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    } catch {
        return '';
    }
}

// PID and every process below it.
export function family(root) {
    const children = new Map();
    for (const name of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        const s = stat(name);
        if (s === null) continue;
        if (!children.has(s[0])) children.set(s[0], []);
        children.get(s[0]).push(Number(name));
    }
    const found = [root];
    for (let i = 0; i < found.length; ++i) found.push(...(children.get(found[i]) || []));
    return found;
}

// What a process of each engine's does, by its arguments. Chromium's browser
// has no --type; Firefox names a child's kind last ("tab" for a page's content
// process, "socket", "rdd", "utility"); WebKitGTK's are programs of their own.
export const kinds = {
    chromium(pid) {
        const args = command(pid);
        const type = args.find((arg) => arg.startsWith('--type='));
        if (type === undefined) return 'browser';
        if (type === '--type=utility') {
            const sub = args.find((arg) => arg.startsWith('--utility-sub-type='));
            return sub ? sub.slice(19).replace(/^\w+\.mojom\./, '') : 'utility';
        }
        return type.slice(7);
    },
    firefox(pid, root) {
        if (pid === root) return 'parent';
        const args = command(pid).filter((arg) => arg !== '');
        return args.includes('-contentproc') ? args[args.length - 1] : path.basename(args[0] ?? comm(pid));
    },
    webkit: (pid) => path.basename(command(pid)[0] || comm(pid)),
};

// The CPU ticks of each thread of the processes, by the process's kind and the
// thread's name: "kind/name" to ticks, threads of the same name summed.
export function threads(pids, kindOf) {
    const ticks = new Map();
    for (const pid of pids) {
        let tasks = [];
        try {
            tasks = fs.readdirSync(`/proc/${pid}/task`);
        } catch {
            continue;
        }
        for (const tid of tasks) {
            const s = stat(`${pid}/task/${tid}`);
            if (s === null) continue;
            const name = `${kindOf(pid)}/${comm(`${pid}/task/${tid}`)}`;
            ticks.set(name, (ticks.get(name) || 0) + s[1]);
        }
    }
    return ticks;
}

// The X server that tests/wrappers/with-xvfb.sh started beside this script, if found.
export function xServer() {
    for (const name of fs.readdirSync('/proc')) {
        if (/^\d+$/.test(name) && comm(name) === 'Xvfb' && stat(name)?.[0] === process.ppid) {
            return Number(name);
        }
    }
    return null;
}

// Every sampleMs: the time, the CPU ticks of each process that pids() names,
// and whatever extra() reads (the native tick count).
export function sampler(pids, extra = () => null) {
    const samples = [];
    const take = () => {
        const cpu = new Map();
        for (const pid of pids()) {
            const s = stat(pid);
            if (s !== null) cpu.set(pid, s[1]);
        }
        samples.push({ t: now(), cpu, extra: extra() });
    };
    take();
    const timer = setInterval(take, sampleMs);
    return {
        samples,
        stop() {
            clearInterval(timer);
            take();
        },
    };
}
