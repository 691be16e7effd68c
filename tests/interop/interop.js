// Drives dribblon-server with the official JavaScript client of its wire protocol.
// usage: node interop.js PORT STATE_FILE play|restart
//   play:    accounts, sessions, every RPC, a full match cycle with a replay, a friend
//            notification; writes what phase "restart" needs into STATE_FILE.
//   restart: against a restarted server on the same data: the accounts, the friendship
//            and the stored notification are still there.
'use strict';
globalThis.WebSocket = require('ws');
globalThis.window = globalThis; // the client's heartbeat failure path touches window
const fs = require('fs');
const crypto = require('crypto');
const { Client, Session } = require('@heroiclabs/nakama-js');

const [port, stateFile, phase] = process.argv.slice(2);
const SERVER_KEY = 'defaultkey';
const OP = { StateUpdate: 1, PlayerJoined: 2, PlayerLeft: 3, PresenceInfo: 4, MatchTick: 5, Shoot: 1001, Replay: 1002 };

function check(condition, what) {
  if (!condition) throw new Error('check failed: ' + what);
}

async function describe(err) {
  // The client rejects HTTP errors with the raw fetch Response.
  if (err && typeof err.text === 'function') return `HTTP ${err.status} ${await err.text()}`;
  if (err && err.message) return err.stack || err.message;
  return JSON.stringify(err);
}

async function expectHttpError(promise, status, what) {
  try {
    await promise;
  } catch (err) {
    check(err && err.status === status, `${what}: status ${err && err.status}, wanted ${status}`);
    return err.json();
  }
  throw new Error(`${what}: succeeded, wanted HTTP ${status}`);
}

function waitFor(predicate, what, timeoutMs = 8000) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const poll = () => {
      const value = predicate();
      if (value) return resolve(value);
      if (Date.now() - started > timeoutMs) return reject(new Error('timed out waiting for ' + what));
      setTimeout(poll, 10);
    };
    poll();
  });
}

// One player: a session, a socket and everything the socket delivered.
class Player {
  constructor(client, session) {
    this.client = client;
    this.session = session;
    this.messages = [];     // decoded match data: {op, body}
    this.presence = [];     // match_presence_event
    this.notifications = [];
  }
  async connect() {
    this.socket = this.client.createSocket(false, false);
    this.socket.onmatchdata = (m) => {
      const text = m.data && m.data.length ? new TextDecoder().decode(m.data) : '';
      this.messages.push({ op: m.op_code, body: text ? JSON.parse(text) : null, matchId: m.match_id });
    };
    this.socket.onmatchpresence = (e) => this.presence.push(e);
    this.socket.onnotification = (n) => this.notifications.push(n);
    await this.socket.connect(this.session, false);
  }
  states() {
    return this.messages.filter((m) => m.op === OP.StateUpdate).map((m) => m.body.matchState);
  }
  ticks() {
    return this.messages.filter((m) => m.op === OP.MatchTick).map((m) => m.body);
  }
  shot(type, hit) {
    // A fresh ASCII string: a Node Buffer would be encoded with its whole pool.
    return this.socket.sendMatchState(this.matchId, OP.Shoot, JSON.stringify({ EventId: 'ScoreBoardUpdate', type, hitPoint: hit }));
  }
}

async function play(client) {
  const tag = crypto.randomBytes(4).toString('hex');
  const deviceA = 'interop-device-a-' + tag;
  const deviceB = 'interop-device-b-' + tag;

  // Device authentication: new accounts, then the same device again.
  const sessionA = await client.authenticateDevice(deviceA, true, 'alice_' + tag);
  check(sessionA.created === true, 'first authentication creates the account');
  check(sessionA.username === 'alice_' + tag, 'token carries the user name');
  check(/^[0-9a-f-]{36}$/.test(sessionA.user_id), 'token carries a user id');
  check(sessionA.expires_at > Date.now() / 1000 + 3600, 'session lasts longer than an hour');
  const sessionB = await client.authenticateDevice(deviceB, true);
  check(/^[A-Za-z]{10}$/.test(sessionB.username), 'a generated user name has 10 letters: ' + sessionB.username);
  const again = await client.authenticateDevice(deviceA, true, 'ignored_name');
  check(!again.created && again.user_id === sessionA.user_id && again.username === 'alice_' + tag, 'existing device signs in');

  // Bad key, unknown device, taken name.
  const badKey = new Client('not-the-key', '127.0.0.1', port, false, 7000, false);
  const keyError = await expectHttpError(badKey.authenticateDevice(deviceA, true), 401, 'wrong server key');
  check(keyError.message === 'Server key invalid', 'wrong key message');
  await expectHttpError(client.authenticateDevice('interop-unknown-' + tag, false), 404, 'create=false for an unknown device');
  await expectHttpError(client.authenticateDevice('interop-device-c-' + tag, true, 'alice_' + tag), 409, 'user name in use');

  // Restore from stored tokens and refresh.
  const restored = Session.restore(sessionA.token, sessionA.refresh_token);
  check(restored.user_id === sessionA.user_id && !restored.isexpired(Date.now() / 1000), 'restored session is valid');
  const before = restored.token;
  await new Promise((r) => setTimeout(r, 1100)); // a later iat, so the refreshed token differs
  await client.sessionRefresh(restored);
  check(restored.token !== before && restored.user_id === sessionA.user_id, 'refresh issues a new token');
  const accountViaRefreshed = await client.getAccount(restored);
  check(accountViaRefreshed.user.id === sessionA.user_id, 'refreshed token is accepted');

  // Account update.
  await client.updateAccount(sessionA, { username: 'alice2_' + tag, display_name: 'Alice ' + tag });
  const account = await client.getAccount(sessionA);
  check(account.user.username === 'alice2_' + tag && account.user.display_name === 'Alice ' + tag, 'account updated');
  check(account.devices.length === 1 && account.devices[0].id === deviceA, 'account lists its device');
  await client.sessionRefresh(sessionA);
  check(sessionA.username === 'alice2_' + tag, 'a refreshed session carries the new name');

  // Every RPC.
  const event = (await client.rpc(sessionA, 'get_active_event', {})).payload;
  check(typeof event.eventName === 'string' && event.eventName.length > 0 && event.remainingTime > 0, 'active event');
  check(Array.isArray(event.rewards) && event.maxPlayers > 0, 'event rewards and players');
  const board = (await client.rpc(sessionA, 'get_leaderboard', {})).payload;
  check(Array.isArray(board.records), 'leaderboard records');
  const friendsBoard = (await client.rpc(sessionA, 'get_friends_leaderboard', {})).payload;
  check(friendsBoard.records.some((r) => r.ownerId === sessionA.user_id), 'friends leaderboard includes the caller');
  const fashion = (await client.rpc(sessionA, 'get_my_fashion_point', {})).payload;
  check(typeof fashion.fashionPoint === 'number', 'fashion points');
  const privateMatch = (await client.rpc(sessionA, 'create_private_match', {})).payload;
  check(/^[0-9a-f-]{36}\./.test(privateMatch.matchId), 'private match id');
  const unknownRpc = await expectHttpError(client.rpc(sessionA, 'no_such_rpc', {}), 404, 'unknown RPC');
  check(unknownRpc.message === 'RPC function not found', 'unknown RPC message');
  const foundA = (await client.rpc(sessionA, 'get_match', {})).payload.matchId;
  const foundB = (await client.rpc(sessionB, 'get_match', {})).payload.matchId;
  check(foundA && foundA === foundB, 'both searches find the same public match');
  check(foundA !== privateMatch.matchId, 'a private match is never found by search');

  // Sockets and the match.
  const a = new Player(client, sessionA);
  const b = new Player(client, sessionB);
  await a.connect();
  await b.connect();
  const socketRpc = await a.socket.rpc('get_active_event', '{}');
  check(JSON.parse(socketRpc.payload).eventName === event.eventName, 'RPC over the socket');
  const joinA = await a.socket.joinMatch(foundA);
  a.matchId = foundA;
  check(joinA.match_id === foundA && joinA.authoritative && !joinA.presences, 'first joiner sees nobody');
  const joinB = await b.socket.joinMatch(foundB);
  b.matchId = foundB;
  check(joinB.presences.length === 1 && joinB.presences[0].user_id === sessionA.user_id, 'second joiner sees the first');
  await waitFor(() => a.presence.some((e) => e.joins && e.joins[0].user_id === sessionB.user_id), 'presence event');
  await waitFor(() => a.messages.some((m) => m.op === OP.PlayerJoined && m.body.userId === sessionB.user_id), 'S_PlayerJoined');

  await waitFor(() => a.states().includes('Match') && b.states().includes('Match'), 'state Match');
  check(a.states().join() === 'Lobby,MatchStarting,Match', 'A state order: ' + a.states().join());

  const shotsA = [['PERFECT', 'Hit3'], ['FAIL', 'Hit7'], ['SUCCESS', 'Hit11']];
  const shotsB = [['SUCCESS', 'Hit2'], ['PERFECT', 'Hit20']];
  for (const [type, hit] of shotsA) await a.shot(type, hit);
  for (const [type, hit] of shotsB) await b.shot(type, hit);

  await waitFor(() => a.states().includes('MatchResult') && b.states().includes('MatchResult'), 'state MatchResult');
  const relayed = (player) => player.ticks().flatMap((t) => t.shoots || []).map((s) => [s.type, s.hitPoint]);
  check(JSON.stringify(relayed(b)) === JSON.stringify(shotsA), 'B received A\'s shots once, in order: ' + JSON.stringify(relayed(b)));
  check(JSON.stringify(relayed(a)) === JSON.stringify(shotsB), 'A received B\'s shots once, in order');
  const lastA = a.ticks().at(-1);
  const lastB = b.ticks().at(-1);
  check(lastA.homeScore === 6 && lastA.awayScore === 6, 'A final score 6:6, got ' + JSON.stringify(lastA));
  check(lastB.homeScore === 6 && lastB.awayScore === 6, 'B final score');
  check(lastA.remainingTime === 0, 'final tick at zero time');
  check(a.ticks().length >= 5, 'ticks at the tick rate: ' + a.ticks().length);

  // Replay: both ask, a new cycle starts.
  a.messages.length = 0;
  b.messages.length = 0;
  await a.socket.sendMatchState(foundA, OP.Replay, '');
  await new Promise((r) => setTimeout(r, 200));
  check(!a.states().includes('MatchStarting'), 'one replay request alone does not restart');
  await b.socket.sendMatchState(foundB, OP.Replay, '');
  await waitFor(() => a.states().includes('MatchStarting') && b.states().includes('MatchStarting'), 'new cycle');

  // Friend request and its notification.
  const friend = await client.rpc(sessionA, 'add_friend', { friendId: sessionB.user_id });
  check(friend.payload.friendId === sessionB.user_id, 'add_friend answer');
  const note = await waitFor(() => b.notifications.find((n) => n.code === 1), 'friend notification');
  check(note.content.userId === sessionA.user_id && note.content.userName === 'alice2_' + tag, 'notification content');
  check(note.sender_id === sessionA.user_id && note.persistent === true, 'notification sender');

  await a.socket.leaveMatch(foundA);
  await waitFor(() => b.messages.some((m) => m.op === OP.PlayerLeft && m.body.userId === sessionA.user_id), 'S_PlayerLeft');

  await client.sessionLogout(sessionB, sessionB.token, sessionB.refresh_token);
  await expectHttpError(client.getAccount(sessionB), 401, 'logged-out token');

  a.socket.disconnect(false);
  b.socket.disconnect(false);
  fs.writeFileSync(stateFile, JSON.stringify({ deviceA, deviceB, userA: sessionA.user_id, userB: sessionB.user_id, nameA: 'alice2_' + tag }));
}

async function restart(client) {
  const state = JSON.parse(fs.readFileSync(stateFile, 'utf8'));
  const a = await client.authenticateDevice(state.deviceA, false);
  check(a.user_id === state.userA && a.username === state.nameA, 'account kept across a restart');
  const b = await client.authenticateDevice(state.deviceB, false);
  check(b.user_id === state.userB, 'second account kept');
  const list = await client.listNotifications(b, 100);
  check(list.notifications.some((n) => n.code === 1 && n.content.userId === state.userA), 'notification kept');
  const friends = (await client.rpc(b, 'get_friends_leaderboard', {})).payload;
  check(friends.records.some((r) => r.ownerId === state.userA), 'friendship kept');
}

(async () => {
  const guard = setTimeout(() => {
    console.error('interop: overall time limit reached');
    process.exit(1);
  }, 40000);
  try {
    const client = new Client(SERVER_KEY, '127.0.0.1', port, false, 7000, true);
    if (phase === 'play') await play(client);
    else if (phase === 'restart') await restart(client);
    else throw new Error('unknown phase ' + phase);
    console.log(`interop ${phase}: ok`);
    clearTimeout(guard);
    process.exit(0); // the client's timers are never cleared
  } catch (err) {
    console.error(`interop ${phase}: ${await describe(err)}`);
    process.exit(1);
  }
})();
