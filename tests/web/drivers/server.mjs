// The site on a private web server, as a static host serves it, for the
// browser tests and bench/: each file with its type, compressed with gzip
// where the browser takes it and the type gains from it, with an ETag and
// Cache-Control: no-cache (each use asks the server, which answers 304 Not
// Modified for the bytes the browser has). Other kinds of host, by serve()'s
// options: one that sends no validators, one with pretty URLs, and one that
// compresses nothing.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import {listenCounted} from './sent.mjs';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.wav': 'audio/wav',
};
const compressed = /^(text\/|application\/(json|manifest\+json|wasm)|image\/svg)/;

// Serves the folder on a free port of 127.0.0.1 until closed.
//   (A path in neither the site's folder nor one of `more` is answered 404.)
//   more: other folders by the path they are served under ('/.test/linux/').
//   validators: false for a host that sends no ETag, no Last-Modified and
//       no Cache-Control at all: the browser may keep what it gets, but can
//       neither ask whether it is still good nor count it fresh for any
//       time, so each request that does not take a kept copy as it is gets
//       the whole file again (a host with a short max-age would spare some).
//   prettyUrls: true for a host that answers a folder's index.html with a
//       308 to the folder itself (.../index.html to .../), as the common
//       free static hosts do.
//   compression: false for a host that sends every file as it is, as the
//       default set-ups of nginx, lighttpd, caddy and Python's http.server
//       do.
//   cleanUrls: true for a host that answers a folder's address without its
//       slash with the folder's page (200, not a redirect), as npm's serve
//       and hosts with "clean URLs" do.
//   base: the folder the site is served in ('/games/trafvex/'); the root by
//       default.
// `problems` lists each request answered with an error status; `url`,
// `mark()`, `sentSince(mark)` and `close()` are listenCounted()'s (sent.mjs);
// `serveFrom(folder)` serves another folder from then on, as a host does
// once a new release is up.
export async function serve(folder, {more = {}, validators = true, prettyUrls = false, compression = true, cleanUrls = false,
                                     base = '/'} = {}) {
    const problems = [];
    let site = path.resolve(folder);
    const answer = (request, response, name, bytes, type) => {
        const encoding = compression && compressed.test(type) &&
            /\bgzip\b/.test(request.headers['accept-encoding'] || '') ? 'gzip' : null;
        const headers = {'Content-Type': type, Vary: 'Accept-Encoding'};
        const tag = validators && `"${crypto.createHash('sha1').update(bytes).digest('hex')}${encoding ? '-gz' : ''}"`;
        if (tag) Object.assign(headers, {'Cache-Control': 'no-cache', ETag: tag});
        if (tag && request.headers['if-none-match'] === tag) {
            answers.push({name, status: 304, bytes: 0});
            response.writeHead(304, headers);
            response.end();
            return;
        }
        const body = encoding ? zlib.gzipSync(bytes) : bytes;
        answers.push({name, status: 200, bytes: body.length});
        if (encoding) headers['Content-Encoding'] = encoding;
        response.writeHead(200, {...headers, 'Content-Length': body.length});
        response.end(request.method === 'HEAD' ? undefined : body);
    };
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://localhost');
        if (prettyUrls && url.pathname.endsWith('/index.html')) {
            answers.push({name: url.pathname, status: 308, bytes: 0});
            response.writeHead(308, {Location: url.pathname.slice(0, -'index.html'.length) + url.search});
            response.end();
            return;
        }
        let name = decodeURIComponent(url.pathname);
        const folders = {...more, [base]: site};
        if (name.endsWith('/') || (cleanUrls && `${name}/` in folders)) name = name.replace(/\/?$/, '/index.html');
        const type = types[path.extname(name)] || 'application/octet-stream';
        // The folder the name is in: the one served under its longest prefix.
        const under = Object.keys(folders).filter((prefix) => name.startsWith(prefix))
            .sort((a, b) => b.length - a.length)[0];
        const root = under && path.resolve(folders[under]);
        const file = under && path.join(root, path.normalize(name.slice(under.length - 1)));
        fs.readFile(file || '', (error, bytes) => {
            if (error || !file.startsWith(root + path.sep)) {
                problems.push(`request failed: ${name} (404)`);
                response.writeHead(404);
                response.end();
            } else {
                answer(request, response, url.pathname, bytes, type);
            }
        });
    });
    const listening = await listenCounted(server);
    const {answers} = listening;
    return {
        ...listening,
        problems,
        get site() { return site; },
        serveFrom: (other) => { site = path.resolve(other); },
    };
}
