// An HTTP server of the tests' listening on a free port of 127.0.0.1, and
// what it sent the browser, counted on its connections: `url` is its
// address; `answers` takes each answer ({name, status, bytes}, its body's
// bytes as sent, to be added to while it is sent); `mark()` is a moment to
// count from, and `sentSince(mark)` what was sent after it (with no mark,
// since the start): `bytes`, headers and all, `bodies`, each file's bodies
// as sent by its path, and `files`, the same in words ('/index.html 1234,
// …'); `close()` ends it and its connections.
export async function listenCounted(server) {
    const answers = [];
    let sentBefore = 0; // by connections now closed
    const open = new Set();
    const sent = () => [...open].reduce((sum, socket) => sum + socket.bytesWritten, sentBefore);
    server.on('connection', (socket) => {
        open.add(socket);
        socket.on('close', () => {
            open.delete(socket);
            sentBefore += socket.bytesWritten;
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        answers,
        mark: () => ({sent: sent(), answers: answers.length}),
        sentSince: ({sent: from = 0, answers: first = 0} = {}) => {
            const byFile = {};
            for (const {name, bytes} of answers.slice(first)) byFile[name] = (byFile[name] || 0) + bytes;
            return {bytes: sent() - from, bodies: byFile,
                    files: Object.entries(byFile).map(([name, bytes]) => `${name} ${bytes}`).join(', ')};
        },
        close: () => new Promise((resolve) => {
            server.close(resolve);
            server.closeAllConnections();
        }),
    };
}
