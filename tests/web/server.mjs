// The site on a private web server, as a static host serves it, for the
// browser tests and bench/: each file with its type and no caching.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.svg': 'image/svg+xml',
};

// The script a test puts into the page: served at this path, and loaded
// first thing in the page's head, before any script of the page's own.
export const injectedPath = '/.test/recorders.js';

// Serves the folder on a free port of 127.0.0.1 until closed.
//   replace(name): other bytes for a path ("/trafvex.data"), or null for the
//       file's own;
//   inject: the text of a script to load before the page's own (or none).
// `problems` lists each request answered with an error status.
export async function serve(folder, {replace = () => null, inject = null} = {}) {
    const problems = [];
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        if (name.endsWith('/')) name += 'index.html';
        const file = path.join(folder, path.normalize(name));
        const send = (bytes, type = types[path.extname(file)] || 'application/octet-stream') => {
            response.writeHead(200, {'Content-Type': type, 'Content-Length': bytes.length, 'Cache-Control': 'no-store'});
            response.end(bytes);
        };
        if (inject !== null && name === injectedPath) {
            send(Buffer.from(inject), types['.js']);
            return;
        }
        const replaced = replace(name);
        if (replaced) {
            send(replaced);
            return;
        }
        fs.readFile(file, (error, bytes) => {
            if (error || !file.startsWith(folder)) {
                problems.push(`request failed: ${name} (404)`);
                response.writeHead(404);
                response.end();
            } else if (inject !== null && name === '/index.html') {
                send(Buffer.from(bytes.toString('utf8').replace(/<head>/, `<head>\n<script src="${injectedPath}"></script>`)));
            } else {
                send(bytes);
            }
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        problems,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}

// Where each file lies in the packed file system (trafvex.data), as the
// loader in trafvex.js has it.
export function packedFiles(site) {
    const loader = fs.readFileSync(path.join(site, 'trafvex.js'), 'utf8');
    const match = loader.match(/"files":(\[[^\]]*\])/);
    if (!match) throw new Error('trafvex.js names no packed files');
    return JSON.parse(match[1]);
}
