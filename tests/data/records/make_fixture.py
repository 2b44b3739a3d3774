#!/usr/bin/env python3
# Writes Fixture.lss, the profile the records tests read: a header (version 6.41, name
# "Fixture Pilot", a few counters and reserved bytes that must survive), LESSON_STATS with two
# lessons, SESSION_STATS with three flight sessions (park flyer, helicopter, quadcopter in March
# 2026, UTC), GAME_STATS with one record and an unknown chunk of id 7 and 40 bytes.
import calendar, struct

def utc(y, mo, d, h=0, mi=0, s=0):
    return calendar.timegm((y, mo, d, h, mi, s))

header = bytearray(568)
struct.pack_into('<if', header, 0, 568, 6.41)
header[8] = 0x5A                       # reserved byte kept as read
struct.pack_into('<H', header, 24, 1)  # passed lessons
struct.pack_into('<H', header, 32, 3600)
struct.pack_into('<I', header, 52, utc(2026, 3, 20, 18))
struct.pack_into('<f', header, 152, 12.5)
struct.pack_into('<ff', header, 180, 30.0, 0.0)
header[188] = 2
header[289] = 1
header[504:504 + 13] = b'Fixture Pilot'

lessons = struct.pack('<BBBBBBIB', 3, 1, 1, 2, 0, 1, utc(2026, 3, 14, 10), 1)
lessons += struct.pack('<BBBBBBIB', 4, 0, 0, 1, 1, 0, utc(2026, 3, 15, 11), 5)

def session(model, scn, start, end, crashes, props, damage, flight, man, att, gps, vlos, fpv, follow, ins, osd):
    return (struct.pack('<HBIIB', model, scn, start, end, 0) + bytes(8) +
            struct.pack('<HHffffffffff', crashes, props, damage, flight, man, att, gps, vlos, fpv, follow, ins, osd) +
            bytes(36))

sessions = session(1, 1, utc(2026, 3, 14, 10), utc(2026, 3, 14, 10, 30), 2, 1, 35.0, 1500.0, 1500.0, 0, 0,
                   1400.0, 100.0, 0, 0, 0)
sessions += session(5, 1, utc(2026, 3, 15, 9), utc(2026, 3, 15, 9, 20), 1, 0, 12.0, 361.0, 300.0, 61.0, 0,
                    361.0, 0, 0, 361.0, 0)
sessions += session(6, 2, utc(2026, 3, 20, 17), utc(2026, 3, 20, 17, 10), 0, 0, 0.0, 360.0, 0, 120.0, 240.0,
                    0, 360.0, 0, 0, 360.0)

game = struct.pack('<hBBBBIIIBBBB', 2, 1, 0, 1, 1, utc(2026, 3, 14, 12), utc(2026, 3, 14, 12, 5), 3, 1, 1, 0, 0)
game += struct.pack('<10i', 4200, -1, 0, 0, 0, 0, 0, 0, 0, 7)

unknown = struct.pack('<ihH', 40, 7, 4) + b'KEPT-CHUNK-0123456789abcdefghijklmn'[:32]

image = bytes(header)
image += struct.pack('<ihH', 8 + len(lessons), 0, 2) + lessons
image += struct.pack('<ihH', 8 + len(sessions), 1, 3) + sessions
image += struct.pack('<ih', 19 + len(game), 2) + b'GAME_STATS\0' + struct.pack('<H', 1) + game
image += unknown
open('Fixture.lss', 'wb').write(image)
