#!/usr/bin/env node
// Vantorel's connector installer. It writes (and removes again) the one
// hook block that makes an agent report its sessions to Vantorel's event
// spool, in the agent's one settings file, after a byte-exact backup.
//
//   node connector-install.mjs --ide <id>                         dry run of a connect
//   node connector-install.mjs --ide <id> --apply                 connect
//   node connector-install.mjs --ide <id> --uninstall             dry run of a disconnect
//   node connector-install.mjs --ide <id> --uninstall --apply     disconnect
//   node connector-install.mjs --print-registrations              {"<id>": {...}, ...}
//
// What Vantorel reads of the answer: the header line
// "DRY RUN · <id> · <what> · <file>" or "APPLY · …", lines beginning
// "would " in a dry run, "REFUSED — " when nothing was or would be changed,
// "already connected" / "already disconnected", the completion lines
// "connected." / "disconnected." with " backup: <path>", and
// "⚠️ format unverified" for a settings format not checked against the
// agent's own documentation (such a file is never written).
//
// No packages: node's own modules only. Nothing read from a settings file is
// ever run.
import { createHash } from "node:crypto";
import * as fs from "node:fs";
import * as os from "node:os";
import * as path from "node:path";
import { fileURLToPath } from "node:url";

const MARKER = "vl-connector-emit.sh";
const EMITTER_NAME = "vl-connector-emit.sh";

// Claude's hook names without the prompt event, as Codex and Qwen Code use them.
const CLAUDE_SHAPED_NO_PROMPT = {
  SessionStart: "session.start",
  PostToolUse: "file.edit",
  Stop: "turn.stop",
  SubagentStop: "subagent.stop",
  SessionEnd: "session.end",
};

// The agents whose hook maps the application wires, each with its one
// settings file and the shape of its hook block. `verified`: the format was
// checked against the agent's own documentation; only those are written.
const AGENTS = {
  "claude-code": {
    file: ".claude/settings.json",
    shape: "grouped",
    verified: true,
    events: {
      SessionStart: "session.start",
      UserPromptSubmit: "turn.prompt",
      PostToolUse: "file.edit",
      Stop: "turn.stop",
      SubagentStop: "subagent.stop",
      SessionEnd: "session.end",
    },
    matchers: { PostToolUse: "Edit|MultiEdit|Write" },
  },
  codex: {
    file: ".codex/hooks.json",
    shape: "grouped",
    verified: false,
    events: CLAUDE_SHAPED_NO_PROMPT,
    matchers: {},
  },
  "qwen-code": {
    file: ".qwen/settings.json",
    shape: "grouped",
    verified: false,
    events: CLAUDE_SHAPED_NO_PROMPT,
    matchers: {},
  },
  gemini: {
    file: ".gemini/settings.json",
    shape: "grouped",
    verified: false,
    events: {
      SessionStart: "session.start",
      AfterAgent: "turn.stop",
      AfterTool: "file.edit",
      SessionEnd: "session.end",
    },
    matchers: {},
  },
  grok: {
    file: ".grok/hooks/vantorel.json",
    shape: "grouped",
    verified: false,
    events: {
      SessionStart: "session.start",
      UserPromptSubmit: "turn.prompt",
      Stop: "turn.stop",
      SessionEnd: "session.end",
    },
    matchers: {},
  },
  cursor: {
    file: ".cursor/hooks.json",
    shape: "flat",
    verified: false,
    events: {
      sessionStart: "session.start",
      afterFileEdit: "file.edit",
      stop: "turn.stop",
      subagentStop: "subagent.stop",
      sessionEnd: "session.end",
    },
    matchers: {},
  },
};

// Agents the catalog wires whose hooks have no one settings file.
const NO_ONE_FILE = {
  "kiro-cli": "Kiro CLI keeps its hooks per agent, so there is no one settings file to change",
};

class Refusal extends Error {}

function out(line) {
  process.stdout.write(line + "\n");
}

function parseArgs(argv) {
  const args = { ide: null, uninstall: false, apply: false, registrations: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === "--ide") args.ide = argv[++i] ?? "";
    else if (a === "--uninstall") args.uninstall = true;
    else if (a === "--apply") args.apply = true;
    else if (a === "--print-registrations") args.registrations = true;
    else throw new Refusal(`unknown argument ${JSON.stringify(a)}`);
  }
  return args;
}

function homeFolder() {
  const h = process.env.HOME;
  return h && h.startsWith("/") ? h.replace(/\/+$/, "") || "/" : os.homedir();
}

// Where the user's data folder is: $XDG_DATA_HOME when absolute, else
// ~/.local/share. The connectors' own places are checked for links below it.
function dataFolder(home) {
  const xdg = process.env.XDG_DATA_HOME;
  return xdg && xdg.startsWith("/") ? xdg.replace(/\/+$/, "") || "/" : path.join(home, ".local/share");
}

function connectorsRoot(home) {
  return path.join(dataFolder(home), "Vantorel", "connectors");
}

function lstatOrNull(p) {
  try {
    return fs.lstatSync(p);
  } catch (e) {
    if (e.code === "ENOENT") return null;
    throw e;
  }
}

// Why a link directly in the home (an agent's folder a dotfile manager
// linked) is not followed; null when it and the folder it names belong to
// the user running us.
function usersFolderLinkRefusal(p, link) {
  const uid = process.geteuid();
  if (link.uid !== uid) return "it belongs to another user";
  let target = null;
  try {
    target = fs.statSync(p);
  } catch {
    return "it names nothing";
  }
  if (!target.isDirectory()) return "it names no folder";
  if (target.uid !== uid) return "it names a folder of another user";
  return null;
}

// Every component of `target` below `base` that exists must be no link.
// `base` itself (the home or the data folder) is the user's own choice and
// may be one; below the home (`inHome`), so may the user's own folder in it.
function refuseLinksBelow(base, target, inHome = false) {
  const rel = path.relative(base, target);
  if (rel.startsWith("..") || path.isAbsolute(rel)) throw new Refusal(`${target} is outside ${base}`);
  let p = base;
  let depth = 0;
  for (const part of rel.split(path.sep).filter(Boolean)) {
    p = path.join(p, part);
    const st = lstatOrNull(p);
    if (st && st.isSymbolicLink()) {
      if (!(inHome && depth === 0)) throw new Refusal(`${p} is a link, and links are never followed; nothing was changed`);
      const why = usersFolderLinkRefusal(p, st);
      if (why) throw new Refusal(`${p} is a link, and ${why}, so it is not followed; nothing was changed`);
    }
    depth++;
  }
}

function ensurePrivateDir(dir) {
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  const st = fs.lstatSync(dir);
  if (st.isSymbolicLink() || !st.isDirectory()) throw new Refusal(`${dir} is not a folder`);
}

function sha256(bytes) {
  return createHash("sha256").update(bytes).digest("hex");
}

function stamp() {
  return new Date().toISOString().replace(/[-:]/g, "").replace(/\.\d+Z$/, "Z");
}

// Replaces `file` with `bytes` through a temporary file in its folder,
// after checking that the file still holds `expected` (null: absent).
function replaceFile(file, bytes, expected, mode) {
  const dir = path.dirname(file);
  const tmp = path.join(dir, `.${path.basename(file)}.vl-${process.pid}-${Date.now()}`);
  const fd = fs.openSync(tmp, fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_EXCL | fs.constants.O_NOFOLLOW, mode);
  try {
    fs.writeSync(fd, bytes);
    fs.fsyncSync(fd);
  } finally {
    fs.closeSync(fd);
  }
  try {
    const now = readCurrent(file);
    const same = expected === null ? now === null : now !== null && Buffer.compare(now, expected) === 0;
    if (!same) throw new Refusal(`${file} changed while it was being edited; nothing was changed`);
    fs.renameSync(tmp, file);
  } catch (e) {
    fs.rmSync(tmp, { force: true });
    throw e;
  }
}

// The file's bytes; null when absent. A link or anything but a regular file
// is refused.
function readCurrent(file) {
  const st = lstatOrNull(file);
  if (!st) return null;
  if (st.isSymbolicLink()) throw new Refusal(`${file} is a link, and links are never followed; nothing was changed`);
  if (!st.isFile()) throw new Refusal(`${file} is not a regular file; nothing was changed`);
  const fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK);
  try {
    return fs.readFileSync(fd);
  } finally {
    fs.closeSync(fd);
  }
}

// Strict JSON with no duplicate keys and no number that would not survive
// being read back: anything else cannot be changed without loss.
function parseWithoutLoss(text, file) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Refusal(`${file} is not plain JSON (comments or trailing commas?), so it cannot be changed without loss; nothing was changed`);
  }
  if (value === null || typeof value !== "object" || Array.isArray(value))
    throw new Refusal(`${file} does not hold a JSON object; nothing was changed`);
  checkKeysAndNumbers(text, file);
  return value;
}

// A number's value as sign, digits without leading or trailing zeros and
// a power of ten: "12.50" and "1.25e1" give the same. Null for anything
// that is no finite decimal (Infinity, NaN).
function decimalValue(literal) {
  const m = /^(-?)(\d+)(?:\.(\d+))?(?:[eE]([+-]?\d+))?$/.exec(literal);
  if (!m) return null;
  const fraction = m[3] || "";
  let digits = (m[2] + fraction).replace(/^0+/, "");
  if (!digits) return "0";
  let exponent = BigInt(m[4] || "0") - BigInt(fraction.length);
  const kept = digits.replace(/0+$/, "");
  exponent += BigInt(digits.length - kept.length);
  digits = kept;
  return `${m[1]}${digits}e${exponent}`;
}

// Whether the number comes out of JSON.stringify with the value it was
// written with: 12.50 does (as 12.5); 1E400 (null), 1e-400 (0), a
// 30-digit integer or a fraction past a double's precision do not.
function writesBackAsWritten(literal) {
  const written = decimalValue(literal);
  return written !== null && written === decimalValue(String(Number(literal)));
}

function checkKeysAndNumbers(text, file) {
  const stack = [];
  let expectKey = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "{") {
      stack.push(new Set());
      expectKey = true;
    } else if (c === "[") {
      stack.push(null);
    } else if (c === "}" || c === "]") {
      stack.pop();
    } else if (c === ",") {
      expectKey = stack.length > 0 && stack[stack.length - 1] !== null;
    } else if (c === '"') {
      let j = i + 1;
      while (text[j] !== '"') j += text[j] === "\\" ? 2 : 1;
      const s = JSON.parse(text.slice(i, j + 1));
      if (expectKey) {
        const keys = stack[stack.length - 1];
        if (keys.has(s)) throw new Refusal(`${file} holds the key ${JSON.stringify(s)} twice, so it cannot be changed without loss; nothing was changed`);
        keys.add(s);
        expectKey = false;
      }
      i = j;
    } else if (c === "-" || (c >= "0" && c <= "9")) {
      let j = i;
      while (j < text.length && /[-+0-9.eE]/.test(text[j])) j++;
      const literal = text.slice(i, j);
      if (!writesBackAsWritten(literal))
        throw new Refusal(`${file} holds the number ${literal}, which would change when written back; nothing was changed`);
      i = j - 1;
    }
  }
}

function indentOf(text) {
  const m = /\n([ \t]+)"/.exec(text);
  return m ? m[1] : "  ";
}

function quoteForShell(s) {
  return `'${s.replace(/'/g, "'\\''")}'`;
}

function hookCommand(emitter, ide, event, source) {
  return `/bin/bash ${quoteForShell(emitter)} --ide ${ide} --event ${event} --source ${source}`;
}

function isOurs(command) {
  return typeof command === "string" && command.includes(MARKER);
}

// The hook block this installer adds, event by event.
function blockFor(agent, ide, emitter) {
  const block = {};
  for (const [name, kind] of Object.entries(agent.events)) {
    const command = hookCommand(emitter, ide, kind, name);
    if (agent.shape === "flat") {
      block[name] = [{ command }];
    } else {
      const group = {};
      if (agent.matchers[name]) group.matcher = agent.matchers[name];
      group.hooks = [{ type: "command", command }];
      block[name] = [group];
    }
  }
  return block;
}

function groupIsOurs(agent, group) {
  if (!group || typeof group !== "object") return false;
  if (agent.shape === "flat") return isOurs(group.command);
  return Array.isArray(group.hooks) && group.hooks.length > 0 && group.hooks.every((h) => h && isOurs(h.command));
}

function hooksOf(doc) {
  return doc.hooks && typeof doc.hooks === "object" && !Array.isArray(doc.hooks) ? doc.hooks : null;
}

function hasOurBlock(agent, doc) {
  const hooks = hooksOf(doc);
  if (!hooks) return false;
  return Object.values(hooks).some((list) => Array.isArray(list) && list.some((g) => groupIsOurs(agent, g)));
}

function withBlock(agent, doc, block) {
  const next = structuredClone(doc);
  if (agent.shape === "flat" && next.version === undefined) next.version = 1;
  if (next.hooks === undefined) next.hooks = {};
  const hooks = hooksOf(next);
  if (!hooks) throw new Refusal(`the "hooks" member is not an object, so the block cannot be added without loss; nothing was changed`);
  for (const [name, groups] of Object.entries(block)) {
    if (hooks[name] === undefined) hooks[name] = [];
    if (!Array.isArray(hooks[name])) throw new Refusal(`"hooks.${name}" is not a list, so the block cannot be added without loss; nothing was changed`);
    hooks[name].push(...groups);
  }
  return next;
}

// The document without our groups; lists and the hooks object that only
// held ours go too.
function withoutBlock(agent, doc) {
  const next = structuredClone(doc);
  const hooks = hooksOf(next);
  const removed = [];
  if (!hooks) return { next, removed };
  for (const name of Object.keys(hooks)) {
    const list = hooks[name];
    if (!Array.isArray(list)) continue;
    const kept = list.filter((g) => !groupIsOurs(agent, g));
    if (kept.length === list.length) continue;
    removed.push(...list.filter((g) => groupIsOurs(agent, g)).map((g) => ({ [name]: g })));
    if (kept.length === 0) delete hooks[name];
    else hooks[name] = kept;
  }
  if (removed.length > 0 && Object.keys(hooks).length === 0) delete next.hooks;
  return { next, removed };
}

function serialize(doc, like) {
  const text = JSON.stringify(doc, null, like ? indentOf(like) : "  ");
  return Buffer.from(like === null || like.endsWith("\n") ? text + "\n" : text);
}

function registrationsFile(root) {
  return path.join(root, "installer", "registrations.json");
}

function readRegistrations(root) {
  try {
    const bytes = readCurrent(registrationsFile(root));
    if (!bytes) return {};
    const value = JSON.parse(bytes.toString("utf8"));
    return value && typeof value === "object" && !Array.isArray(value) ? value : {};
  } catch {
    return {};
  }
}

function writeRegistrations(home, root, regs) {
  refuseLinksBelow(dataFolder(home), path.join(root, "installer"));
  ensurePrivateDir(path.join(root, "installer"));
  const file = registrationsFile(root);
  replaceFile(file, Buffer.from(JSON.stringify(regs, null, 2) + "\n"), readCurrent(file), 0o600);
}

// A byte-exact copy of `bytes` in the connectors' backups folder, checked
// by reading it back.
function backUp(home, root, ide, file, bytes) {
  const dir = path.join(root, "backups", ide);
  refuseLinksBelow(dataFolder(home), dir);
  ensurePrivateDir(dir);
  const target = path.join(dir, `${path.basename(file)}.${stamp()}-${process.pid}`);
  const fd = fs.openSync(target, fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_EXCL | fs.constants.O_NOFOLLOW, 0o600);
  try {
    fs.writeSync(fd, bytes);
    fs.fsyncSync(fd);
  } finally {
    fs.closeSync(fd);
  }
  if (Buffer.compare(fs.readFileSync(target), bytes) !== 0) throw new Refusal(`the backup ${target} does not match ${file}; nothing was changed`);
  return target;
}

function placeEmitter(home, root) {
  const source = path.join(path.dirname(fileURLToPath(import.meta.url)), EMITTER_NAME);
  const bytes = fs.readFileSync(source);
  const bin = path.join(root, "bin");
  refuseLinksBelow(dataFolder(home), bin);
  ensurePrivateDir(bin);
  const target = path.join(bin, EMITTER_NAME);
  const current = readCurrent(target);
  if (current && Buffer.compare(current, bytes) === 0) return target;
  replaceFile(target, bytes, current, 0o700);
  return target;
}

function printRegistrations(home, root) {
  const regs = readRegistrations(root);
  const answer = {};
  for (const [ide, reg] of Object.entries(regs)) {
    const agent = AGENTS[ide];
    if (!agent || !reg || typeof reg.file !== "string") continue;
    try {
      const bytes = readCurrent(reg.file);
      if (bytes && hasOurBlock(agent, JSON.parse(bytes.toString("utf8")))) answer[ide] = { file: reg.file };
    } catch {
      // A file that can no longer be read is no registration.
    }
  }
  out(JSON.stringify(answer));
}

function run(args) {
  if (args.registrations) {
    const home = homeFolder();
    printRegistrations(home, connectorsRoot(home));
    return 0;
  }
  const ide = args.ide;
  if (!ide || !/^[a-z0-9][a-z0-9-]{0,63}$/.test(ide)) throw new Refusal("--ide needs a catalog id");
  if (NO_ONE_FILE[ide]) throw new Refusal(NO_ONE_FILE[ide]);
  const agent = AGENTS[ide];
  if (!agent) throw new Refusal(`${ide} has no hook block this installer writes`);

  const home = homeFolder();
  const root = connectorsRoot(home);
  const file = path.join(home, agent.file);
  const emitter = path.join(root, "bin", EMITTER_NAME);
  const what = args.uninstall ? "disconnect" : "connect";
  out(`${args.apply ? "APPLY" : "DRY RUN"} · ${ide} · ${what} · ${file}`);

  refuseLinksBelow(home, file, true);
  const bytes = readCurrent(file);
  const text = bytes === null ? null : bytes.toString("utf8");
  if (text !== null && !Buffer.from(text, "utf8").equals(bytes))
    throw new Refusal(`${file} is not UTF-8 text, so it cannot be changed without loss; nothing was changed`);
  const doc = text === null || text.trim() === "" ? {} : parseWithoutLoss(text, file);

  if (args.uninstall) return disconnect(args, { agent, ide, home, root, file, bytes, text, doc });
  return connect(args, { agent, ide, home, root, file, bytes, text, doc, emitter });
}

function connect(args, c) {
  if (hasOurBlock(c.agent, c.doc)) {
    if (args.apply && c.agent.verified) placeEmitter(c.home, c.root);
    out(`already connected · ${c.file} holds Vantorel's hook block`);
    return 0;
  }
  const block = blockFor(c.agent, c.ide, c.emitter);
  const next = withBlock(c.agent, c.doc, block);
  if (!args.apply) {
    if (c.bytes === null) out(`would create ${c.file}`);
    else out(`would back up ${c.file} byte for byte to ${path.join(c.root, "backups", c.ide)}/`);
    out(`would add ${Object.keys(block).length} hook entries under "hooks": ${Object.keys(block).join(", ")}`);
    out(`would place the emitter at ${c.emitter}`);
    if (!c.agent.verified)
      out(`⚠️ format unverified — ${c.file}'s hook format has not been checked against the agent's own documentation, so it is not written`);
    out(`the block, one entry a line, added under "hooks" of ${c.file}:`);
    for (const [name, groups] of Object.entries(block)) for (const g of groups) out(`  ${JSON.stringify(name)}: ${JSON.stringify(g)}`);
    return c.agent.verified ? 0 : 3;
  }
  if (!c.agent.verified)
    throw new Refusal(`the hook format of ${c.file} is unverified, so it is not written; nothing was changed`);
  const backup = c.bytes === null ? null : backUp(c.home, c.root, c.ide, c.file, c.bytes);
  placeEmitter(c.home, c.root);
  const written = serialize(next, c.text);
  if (c.bytes === null) {
    refuseLinksBelow(c.home, path.dirname(c.file), true);
    fs.mkdirSync(path.dirname(c.file), { recursive: true, mode: 0o700 });
  }
  const mode = c.bytes === null ? 0o600 : fs.lstatSync(c.file).mode & 0o777;
  replaceFile(c.file, written, c.bytes, mode);
  const regs = readRegistrations(c.root);
  regs[c.ide] = { file: c.file, backup, created: c.bytes === null, written: sha256(written), at: new Date().toISOString() };
  writeRegistrations(c.home, c.root, regs);
  out(`wrote ${Object.keys(block).length} hook entries into ${c.file}`);
  out(backup ? `connected. backup: ${backup}` : "connected.");
  return 0;
}

function disconnect(args, c) {
  const { next, removed } = withoutBlock(c.agent, c.doc);
  if (c.bytes === null || removed.length === 0) {
    out(`already disconnected · ${c.file} holds nothing of Vantorel's`);
    return 0;
  }
  if (!args.apply) {
    out(`would back up ${c.file} byte for byte to ${path.join(c.root, "backups", c.ide)}/`);
    out(`would remove ${removed.length} hook entries of Vantorel's and nothing else:`);
    for (const entry of removed) for (const [name, g] of Object.entries(entry)) out(`  ${JSON.stringify(name)}: ${JSON.stringify(g)}`);
    return 0;
  }
  const backup = backUp(c.home, c.root, c.ide, c.file, c.bytes);
  const regs = readRegistrations(c.root);
  const reg = regs[c.ide];
  // Untouched since the connect: the file goes back to its bytes from
  // before it, or away when the connect created it.
  const untouched = reg && reg.file === c.file && reg.written === sha256(c.bytes);
  let original = null;
  if (untouched && reg.backup) {
    try {
      original = readCurrent(reg.backup);
    } catch {
      original = null;
    }
  }
  if (untouched && reg.created) {
    const now = readCurrent(c.file);
    if (!now || Buffer.compare(now, c.bytes) !== 0) throw new Refusal(`${c.file} changed while it was being edited; nothing was changed`);
    fs.rmSync(c.file);
  } else if (original) {
    replaceFile(c.file, original, c.bytes, fs.lstatSync(c.file).mode & 0o777);
  } else {
    replaceFile(c.file, serialize(next, c.text), c.bytes, fs.lstatSync(c.file).mode & 0o777);
  }
  delete regs[c.ide];
  writeRegistrations(c.home, c.root, regs);
  out(`removed ${removed.length} hook entries of Vantorel's from ${c.file}`);
  out(`disconnected. backup: ${backup}`);
  return 0;
}

try {
  process.exitCode = run(parseArgs(process.argv.slice(2)));
} catch (e) {
  if (e instanceof Refusal) {
    out(`REFUSED — ${e.message}`);
    process.exitCode = 2;
  } else {
    process.stderr.write(`connector-install: ${e && e.message ? e.message : e}\n`);
    process.exitCode = 1;
  }
}
