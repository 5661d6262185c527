// The real servers that hosts and self-hosters run, each in its default
// set-up, as the test's own process on a free port of 127.0.0.1: Debian's
// nginx, apache2 and lighttpd (unpacked by cmake/web_servers.sh, their
// configuration the packages' own), Python's http.server and npm's serve.
// Of each configuration only what ties it to the machine is changed: the
// port, the folder served, and where its process keeps its pid, logs and
// temporary files; and what a package's install would have done (the site
// and the modules it enables) is done in a copy of it. Run as root, a
// server takes the user its configuration names (www-data), as it does as
// a service; run as anyone else, it cannot, and keeps the test's user.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {counted} from './wire.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root0 = process.getuid() === 0;

// What each server is started with, in a folder `run` of its own: the
// program and its arguments, and its environment.
const setUps = {
    nginx({servers, run, root, port}) {
        const etc = `${servers}/etc/nginx`;
        // The site the install enables, on the port and folder given.
        fs.writeFileSync(`${run}/default`, fs.readFileSync(`${etc}/sites-available/default`, 'utf8')
            .replace(/listen 80 default_server;/, `listen 127.0.0.1:${port} default_server;`)
            .replace(/^\s*listen \[::\]:80 default_server;$/m, '')
            .replace(/root \/var\/www\/html;/, `root ${root};`));
        // Its temporary files go where it may write.
        const temporary = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
            .map((kind) => `${kind}_temp_path ${run}/${kind};`).join(' ');
        fs.writeFileSync(`${run}/nginx.conf`, fs.readFileSync(`${etc}/nginx.conf`, 'utf8')
            .replace(/^user .*;$/m, (line) => (root0 ? line : ''))
            .replace(/^pid .*;$/m, `pid ${run}/nginx.pid;`)
            .replace(/\/var\/log\/nginx\//g, `${run}/`)
            .replace(/include \/etc\/nginx\/sites-enabled\/\*;/, `include ${run}/default;`)
            .replace(/\/etc\/nginx\//g, `${etc}/`)
            .replace(/^http \{$/m, `http {\n\t${temporary}`));
        return {program: `${servers}/usr/sbin/nginx`,
                args: ['-p', `${run}/`, '-c', `${run}/nginx.conf`, '-e', `${run}/error.log`, '-g', 'daemon off;']};
    },

    apache2({servers, run, root, port}) {
        const etc = `${run}/apache2`;
        fs.cpSync(`${servers}/etc/apache2`, etc, {recursive: true});
        const postinst = fs.readFileSync(`${servers}/apache2.control/postinst`, 'utf8');
        // What a fresh install enables: its postinst's lists, and what each
        // module's .load says it depends on.
        const listed = (name) => {
            const list = postinst.match(new RegExp(`for ${name} in ([^;]*);`));
            if (!list) throw new Error(`apache2's postinst has no list of ${name}s`);
            return list[1].replace(/\\\n/g, ' ').trim().split(/\s+/);
        };
        const mpm = postinst.match(/a2enmod -m -q (mpm_\w+)/)[1];
        const modules = [];
        const enable = (module) => {
            if (modules.includes(module)) return;
            const load = fs.readFileSync(`${etc}/mods-available/${module}.load`, 'utf8');
            for (const needed of (load.match(/^# Depends: (.*)$/m)?.[1] || '').split(/\s+/).filter(Boolean)) {
                enable(needed);
            }
            modules.push(module);
        };
        [mpm, ...listed('module')].forEach(enable);
        const modulesDir = `${servers}/usr/lib/apache2/modules/`;
        // mime.types where the machine lacks it comes with the servers.
        const types = fs.existsSync(`${servers}/etc/mime.types`) ? `${servers}/etc/mime.types` : '/etc/mime.types';
        for (const module of modules) {
            for (const kind of ['load', 'conf']) {
                const file = `${etc}/mods-available/${module}.${kind}`;
                if (!fs.existsSync(file)) continue;
                fs.writeFileSync(`${etc}/mods-enabled/${module}.${kind}`, fs.readFileSync(file, 'utf8')
                    .replaceAll('/usr/lib/apache2/modules/', modulesDir).replaceAll('/etc/mime.types', types));
            }
        }
        for (const conf of listed('conf')) {
            fs.copyFileSync(`${etc}/conf-available/${conf}.conf`, `${etc}/conf-enabled/${conf}.conf`);
        }
        fs.writeFileSync(`${etc}/sites-enabled/000-default.conf`,
                         fs.readFileSync(`${etc}/sites-available/000-default.conf`, 'utf8')
                             .replace('<VirtualHost *:80>', `<VirtualHost *:${port}>`)
                             .replace('DocumentRoot /var/www/html', `DocumentRoot ${root}`));
        fs.writeFileSync(`${etc}/ports.conf`, fs.readFileSync(`${etc}/ports.conf`, 'utf8')
            .replace(/^Listen 80$/m, `Listen 127.0.0.1:${port}`));
        fs.writeFileSync(`${etc}/apache2.conf`, fs.readFileSync(`${etc}/apache2.conf`, 'utf8')
            .replace('<Directory /var/www/>', `<Directory ${root}/>`));
        // envvars' settings, with the test's folders (and, not as root, its
        // user).
        const user = root0 ? 'www-data' : os.userInfo().username;
        const group = root0 ? 'www-data' : fs.readFileSync('/etc/group', 'utf8').split('\n')
            .find((line) => line.split(':')[2] === String(process.getgid()))?.split(':')[0] || user;
        return {program: `${servers}/usr/sbin/apache2`,
                args: ['-d', etc, '-f', `${etc}/apache2.conf`, '-DFOREGROUND'],
                env: {APACHE_RUN_USER: user, APACHE_RUN_GROUP: group, APACHE_PID_FILE: `${run}/apache2.pid`,
                      APACHE_RUN_DIR: run, APACHE_LOCK_DIR: run, APACHE_LOG_DIR: run, LANG: 'C'}};
    },

    lighttpd({servers, run, root, port}) {
        const share = `${servers}/usr/share/lighttpd`;
        fs.writeFileSync(`${run}/lighttpd.conf`, fs.readFileSync(`${servers}/etc/lighttpd/lighttpd.conf`, 'utf8')
            .replace(/^server\.document-root .*$/m, `server.document-root = "${root}"`)
            .replace(/^server\.upload-dirs .*$/m, `server.upload-dirs = ( "${run}" )`)
            .replace(/^server\.errorlog .*$/m, `server.errorlog = "${run}/error.log"`)
            .replace(/^server\.pid-file .*$/m, `server.pid-file = "${run}/lighttpd.pid"`)
            .replace(/^server\.(username|groupname) .*$/mg, (line) => (root0 ? line : ''))
            .replace(/^server\.port .*$/m, `server.port = ${port}\nserver.bind = "127.0.0.1"`)
            // Loopback alone: no IPv6 socket beside it.
            .replace(/^include_shell ".*use-ipv6\.pl.*$/m, '')
            .replaceAll('/usr/share/lighttpd/', `${share}/`)
            .replaceAll('/etc/lighttpd/', `${servers}/etc/lighttpd/`));
        return {program: `${servers}/usr/sbin/lighttpd`,
                args: ['-D', '-f', `${run}/lighttpd.conf`, '-m', `${servers}/usr/lib/lighttpd`]};
    },

    python({root, port}) {
        return {program: '/usr/bin/python3', args: ['-m', 'http.server', '--bind', '127.0.0.1', String(port), '--directory', root]};
    },

    serve({root, port}) {
        // (No check for a newer serve: the test has no network.)
        return {program: process.execPath,
                args: [path.join(here, '../node_modules/serve/build/main.js'), '--no-clipboard',
                       '-l', `tcp://127.0.0.1:${port}`, root],
                env: {NO_UPDATE_CHECK: '1'}};
    },
};
function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer().once('error', reject).listen(0, '127.0.0.1', () => {
            const {port} = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// Whether something answers at the port: tried until it does (true), or
// until the server's process has ended (false).
async function answering(port, child) {
    while (child.exitCode === null && child.signalCode === null) {
        const up = await new Promise((resolve) => {
            const socket = net.connect(port, '127.0.0.1', () => socket.end(() => resolve(true)));
            socket.once('error', () => resolve(false));
        });
        if (up) return true;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return false;
}

// The server of that kind serving the folder `root` (the unpacked Debian
// servers in `servers`): its `port`, and `stop()`. A port that another
// process took first is given up for another.
export async function startReal(kind, root, {servers}) {
    const run = fs.mkdtempSync(path.join(os.tmpdir(), `trafvex-${kind}-`));
    if (root0) {
        // Its folder is its user's, as a service's are.
        const [uid, gid] = fs.readFileSync('/etc/passwd', 'utf8').match(/^www-data:[^:]*:(\d+):(\d+):/m).slice(1);
        fs.chownSync(run, Number(uid), Number(gid));
    }
    const libraries = fs.readdirSync(`${servers}/usr/lib`).filter((name) => name.endsWith('-linux-gnu'))
        .map((name) => `${servers}/usr/lib/${name}`);
    for (let tries = 1; ; tries++) {
        const port = await freePort();
        const {program, args, env = {}} = setUps[kind]({servers, run, root, port});
        const log = fs.openSync(`${run}/output.log`, 'w');
        const child = spawn(program, args, {
            stdio: ['ignore', log, log],
            env: {...process.env, LD_LIBRARY_PATH: [...libraries, process.env.LD_LIBRARY_PATH].filter(Boolean).join(':'), ...env},
        });
        fs.closeSync(log);
        const ended = new Promise((resolve) => child.once('exit', resolve));
        if (await answering(port, child)) {
            return {
                port,
                stop: async () => {
                    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
                    await ended;
                    fs.rmSync(run, {recursive: true, force: true});
                },
            };
        }
        const said = fs.readdirSync(run).filter((name) => name.endsWith('.log'))
            .map((name) => fs.readFileSync(`${run}/${name}`, 'utf8')).join('');
        if (tries === 3 || !/in use/i.test(said)) {
            fs.rmSync(run, {recursive: true, force: true});
            throw new Error(`${kind} did not start: ${said.slice(-2000)}`);
        }
    }
}

// The site served by a real server of that kind in the folder `base` of its
// root ('/' or '/games/trafvex/'), with `more`, other folders by the path
// they are served under, beside it, all copied into a root of the test's
// own; reached through the counted wire (wire.mjs). It answers as the test's
// own server does (server.mjs's serve()): `url`, `problems`, `mark()`,
// `sentSince(mark)`, `serveFrom(folder)` (the folder's files put in the
// site's place, as a host's upload does), `close()`.
export async function serveReal(kind, site, {more = {}, base = '/', servers}) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'trafvex-root-'));
    // Each folder copied readable by all, as a host's upload is (the
    // test's own folders are its user's alone).
    const readable = (at) => {
        const folder = fs.statSync(at).isDirectory();
        fs.chmodSync(at, folder ? 0o755 : 0o644);
        if (folder) fs.readdirSync(at).forEach((name) => readable(path.join(at, name)));
    };
    const place = (folder, at) => fs.cpSync(folder, path.join(root, at), {recursive: true});
    for (const [at, folder] of Object.entries(more)) place(folder, at);
    place(site, base);
    readable(root);
    const server = await startReal(kind, root, {servers});
    const wire = await counted(server.port);
    let closed = null;
    return {
        ...wire,
        serveFrom: (other) => {
            const folder = path.join(root, base);
            for (const name of fs.readdirSync(site)) fs.rmSync(path.join(folder, name), {recursive: true});
            place(other, base);
            readable(folder);
            site = other;
        },
        close: () => {
            closed ||= (async () => {
                await wire.close();
                await server.stop();
                fs.rmSync(root, {recursive: true, force: true});
            })();
            return closed;
        },
    };
}
