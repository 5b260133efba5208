// The page's small web server, for ./web, the browser tests and the benchmark: static files of one
// folder on 127.0.0.1, each sent as the precompressed copy beside it that the browser accepts (.br,
// then .gz, by the request's Accept-Encoding) with its Content-Encoding, or as it is. Responses may be
// kept by the browser but are checked again on each use (an ETag), so a new build is seen at once.
// Usage: node page_server.mjs FOLDER [PORT]   (or import serve(folder, port); port 0: any free port)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// The encodings the request accepts (q=0 refuses one).
function accepted(header) {
  const names = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) names.add(name);
  }
  return names;
}

async function existing(file) {
  try {
    const info = await stat(file);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

// `compressed`: false sends every file as it is (for measuring what compression saves).
export function serve(folder, port = 0, { compressed = true } = {}) {
  const root = normalize(resolve(folder) + sep);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root) || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(file.startsWith(root) ? 405 : 403).end();
      return;
    }
    const original = await existing(file);
    if (!original) {
      response.writeHead(404).end();
      return;
    }
    const accepts = compressed ? accepted(request.headers['accept-encoding']) : new Set();
    let sent = file, encoding = null, info = original;
    for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      const copy = accepts.has(name) ? await existing(file + suffix) : null;
      if (copy) {
        sent = file + suffix;
        encoding = name;
        info = copy;
        break;
      }
    }
    const tag = `"${original.size.toString(16)}-${Math.floor(original.mtimeMs).toString(16)}-${encoding || 'identity'}"`;
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                      'ETag': tag, 'Vary': 'Accept-Encoding' };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    try {
      const body = await readFile(sent);
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = info.size;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(500).end();
    }
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node page_server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serve(folder, Number(port || 8080));
  console.log(`serving ${resolve(folder)} on http://127.0.0.1:${server.address().port}/`);
}
