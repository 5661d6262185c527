// The wire between the browser and a real server, counted: a pass-through on
// a free port of 127.0.0.1 that hands each request to the server as it came
// and each answer back as the server gave it (its status, headers and
// bytes, compressed or not), so that what crosses to the browser can be
// counted as the test's own server counts it (tests/web/drivers/sent.mjs):
// `problems` lists each request answered with an error status. Only what
// holds for one hop is not passed on (Connection, Keep-Alive,
// Transfer-Encoding): each side has its own connections, a new one to the
// server for each request (one kept open could be closed by the server, idle,
// just as a request set out on it); and a redirect to the server's address
// names the pass-through's.
import http from 'node:http';
import {listenCounted} from './sent.mjs';

const hopByHop = new Set(['connection', 'keep-alive', 'transfer-encoding', 'proxy-connection']);

// A pass-through to the server at 127.0.0.1:PORT, until closed.
export async function counted(port) {
    const problems = [];
    const upstream = `http://127.0.0.1:${port}/`;
    const ours = () => `http://127.0.0.1:${server.address().port}/`;
    const server = http.createServer((request, response) => {
        const headers = Object.fromEntries(Object.entries(request.headers).filter(([name]) => !hopByHop.has(name)));
        const ask = http.request({host: '127.0.0.1', port, method: request.method, path: request.url, headers, agent: false},
                                 (answer) => {
            const path = new URL(request.url, 'http://localhost').pathname;
            if (answer.statusCode >= 400) problems.push(`request failed: ${path} (${answer.statusCode})`);
            const passed = [];
            for (let i = 0; i < answer.rawHeaders.length; i += 2) {
                const [name, value] = answer.rawHeaders.slice(i, i + 2);
                if (hopByHop.has(name.toLowerCase())) continue;
                // A redirect to the server's own address is one to the
                // pass-through's, as a browser that met the server itself
                // would be sent to the server.
                passed.push([name, name.toLowerCase() === 'location' ? value.replace(upstream, ours()) : value]);
            }
            response.writeHead(answer.statusCode, answer.statusMessage, passed.flat());
            const sent = {name: path, status: answer.statusCode, bytes: 0};
            answers.push(sent);
            answer.on('data', (bytes) => { sent.bytes += bytes.length; });
            answer.pipe(response);
        });
        ask.on('error', (error) => {
            problems.push(`the server did not answer ${request.url}: ${error.message}`);
            response.destroy();
        });
        // A browser that gives up on an answer gives it up at the server too.
        response.on('close', () => ask.destroy());
        request.pipe(ask);
    });
    const listening = await listenCounted(server);
    const {answers} = listening;
    return {
        ...listening,
        problems,
    };
}
