// J2_UserCommands.cpp - the user command table (ids, names, groups, default keys and edges).
#include "input/J2_UserCommands.h"

#include "core/Log.h"
#include "core/Str.h"
#include "core/Translator.h"

// Row: group, id, default key text, default edge mask, icon, flags, name.
TUserCommand g_UserCommandTable[UC_COUNT] = {
    {19, 0, "", 0x0, nullptr, 0x0, "UC_NULL"},
    {19, 1, "", 0x0, nullptr, 0x0, ""},
    {19, 2, "", 0x0, nullptr, 0x0, ""},
    {19, 3, "", 0x0, nullptr, 0x0, ""},
    {19, 4, "", 0x0, nullptr, 0x0, ""},
    {19, 5, "", 0x0, nullptr, 0x0, ""},
    {0, 6, "CTRL+O", 0x8000, nullptr, 0x448, "UC_APP_LOAD_MODEL"},
    {0, 7, "", 0x8000, "B_MODEL_A_B", 0x449, "UC_APP_LOAD_MODEL_AIRPLANE"},
    {0, 8, "", 0x8000, "B_MODEL_H_B", 0x449, "UC_APP_LOAD_MODEL_HELI"},
    {0, 9, "", 0x8000, "B_MODEL_M_B", 0x449, "UC_APP_LOAD_MODEL_MULTIROTOR"},
    {0, 10, "CTRL+A", 0x8000, "B_WORLD", 0x44A, "UC_APP_LOAD_SCENARIO"},
    {0, 11, "CTRL+S", 0x8000, "APP_FLOPPY", 0x48, "UC_APP_SAVE_MODEL"},
    {0, 12, "Pause", 0x8000, "APP_PAUSE_SIMSPEED", 0x2008, "UC_APP_PAUSE"},
    {0, 13, "SHIFT+Pause", 0x8000, nullptr, 0x2000, "UC_APP_PAUSE_STEP"},
    {0, 14, "", 0x8000, "B_MODEL_A_B", 0x41, "UC_APP_TRAINING_A_BASIC"},
    {0, 15, "", 0x8000, "B_MODEL_A_B", 0x41, "UC_APP_TRAINING_A_PYLON"},
    {0, 16, "", 0x8000, "B_MODEL_M_B", 0x41, "UC_APP_TRAINING_M_BASIC"},
    {0, 17, "", 0x8000, "B_MODEL_M_B", 0x41, "UC_APP_TRAINING_M_VLOS_PILOT"},
    {0, 18, "", 0x8000, "B_MODEL_M_B", 0x41, "UC_APP_TRAINING_M_EXAM_AESA"},
    {0, 19, "", 0x8000, "B_MODEL_M_B", 0x41, "UC_APP_TRAINING_M_EXAM_AESA_W"},
    {0, 20, "", 0x8000, "B_MODEL_M_B", 0x41, "UC_APP_TRAINING_M_EXAM_HU"},
    {0, 21, "", 0x8000, "B_MODEL_H_B", 0x41, "UC_APP_TRAINING_H_BASIC"},
    {0, 22, "", 0x8000, "SCORE_STAR", 0x41, "UC_APP_GAME_MODE_ENABLE"},
    {0, 23, "", 0x8000, "SCORE_STAR", 0x40, "UC_APP_ASTEROIDS_ENABLE"},
    {0, 24, "", 0x8000, "APP_CERTIFICATE", 0x41, "UC_MENU_CERTIFICATE"},
    {0, 25, "", 0x8000, nullptr, 0x1, "UC_APP_SAVE_CERTIFICATE"},
    {0, 26, "SHIFT+CTRL+W", 0x8000, nullptr, 0x2014, "UC_APP_VIDEO_SYNC"},
    {0, 27, "", 0x8000, nullptr, 0x15, "UC_APP_LIMIT_FPS_CPU"},
    {0, 28, "", 0x8000, nullptr, 0x15, "UC_APP_LIMIT_FPS_SLEEP"},
    {0, 29, "", 0x8000, nullptr, 0x11, "UC_APP_FRAMED_WINDOW"},
    {0, 30, "ALT+F4", 0x8000, "APP_EXIT", 0x200C, "UC_APP_EXIT_APPLICATION"},
    {0, 31, "", 0x8000, nullptr, 0xD, "UC_APP_RESTART_APPLICATION"},
    {0, 32, "", 0x8000, "TX_MULTI_CTRL_64", 0x41, "UC_APP_CONTROLLERS_J2"},
    {0, 33, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_0"},
    {0, 34, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_1"},
    {0, 35, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_2"},
    {0, 36, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_3"},
    {0, 37, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_4"},
    {0, 38, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_5"},
    {0, 39, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_6"},
    {0, 40, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_7"},
    {0, 41, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_8"},
    {0, 42, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_9"},
    {0, 43, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_A"},
    {0, 44, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_B"},
    {0, 45, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_C"},
    {0, 46, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_D"},
    {0, 47, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_E"},
    {0, 48, "", 0x8000, nullptr, 0x41, "UC_APP_CONTROLLER_MENU_ITEM_F"},
    {0, 49, "", 0x8000, "LANG_EN", 0x41, "UC_APP_LANGUAGE_EN"},
    {0, 50, "", 0x8000, "COLLISION_POINT", 0x41, "UC_APP_EDIT_SCENARIO"},
    {0, 51, "", 0x8000, "B_WORLD", 0x41, "UC_APP_DBGS"},
    {0, 52, "", 0x8000, "APP_FLOPPY", 0x41, "UC_APP_EXPORT_SCENARIO"},
    {0, 53, "", 0x8000, "APP_FOLDER_OPEN", 0x41, "UC_APP_IMPORT_SCENARIO"},
    {0, 54, "", 0x8000, "APP_BIN", 0x41, "UC_APP_DELETE_SCENARIO"},
    {0, 55, "", 0x8000, "APP_LOGBOOK", 0x1, "UC_APP_LOGBOOK_PRO"},
    {0, 56, "", 0x8000, "APP_CLOUD_UPLOAD", 0x1, "UC_APP_TRAINING_UPLOAD"},
    {0, 57, "", 0x8000, "APP_FLOPPY", 0x1, "UC_APP_TRAINING_EXPORT"},
    {2, 58, "F7", 0x8000, "B_CLOSE_UP", 0x0, "UC_VIEW_CLOSE_UP_WINDOW"},
    {2, 59, "F6", 0x8000, "B_MAP", 0x0, "UC_VIEW_MAP_WINDOW"},
    {6, 60, "F8", 0x8000, "B_INS_PANEL", 0x0, "UC_VIEW_INSTRUMENT_PANEL_NEXT"},
    {6, 61, "CTRL+F8", 0x8000, nullptr, 0x0, "UC_VIEW_INSTRUMENT_HIDE"},
    {6, 62, "", 0x8000, "B_INS_VARIO", 0x10, "UC_VIEW_INSTRUMENT_VARIO"},
    {6, 63, "F9", 0x8000, "B_OSD", 0x0, "UC_VIEW_OSD_MODE_NEXT"},
    {6, 64, "CTRL+F9", 0x8000, nullptr, 0x0, "UC_VIEW_OSD_MODE_HIDE"},
    {6, 65, "", 0x8000, nullptr, 0x0, "UC_VIEW_OSD_MODE_STANDARD_TEXT"},
    {6, 66, "", 0x8000, nullptr, 0x0, "UC_VIEW_OSD_MODE_STANDARD_NAV"},
    {6, 67, "", 0x8000, nullptr, 0x0, "UC_VIEW_OSD_MODE_PLUGIN_DJI"},
    {6, 68, "", 0x8000, nullptr, 0x0, "UC_VIEW_OSD_MODE_PLUGIN_IKARUS"},
    {6, 69, "", 0x8000, nullptr, 0x0, "UC_VIEW_OSD_MODE_PLUGIN_ZUR"},
    {6, 70, "", 0x8000, nullptr, 0x10, "UC_MAP_OSD"},
    {6, 71, "", 0x8000, "APP_RESET", 0x1, "UC_VIEW_INSTRUMENT_PANEL_SET_DEFAULT_POS"},
    {2, 72, "F5", 0x8000, "B_ENHANCE", 0x10, "UC_VIEW_SHOW_MODEL_GR_ENHANCEMENT"},
    {4, 73, "Space", 0x8000, "APP_RESET", 0x2004, "UC_MODEL_RESET_POSITION"},
    {4, 74, "F11", 0x20000, "B_TURTLE", 0x80, "UC_MODEL_RESET_POSITION_UPRIGHT"},
    {4, 75, "Backspace", 0x8000, nullptr, 0x0, "UC_MODEL_RESET_POSITION_TIME_MACHINE"},
    {4, 76, "", 0x8000, nullptr, 0x1, "UC_MODEL_RESET_POSITION_MANUAL"},
    {4, 77, "", 0x8000, nullptr, 0x1, "UC_MODEL_RESET_POSITION_AUTO"},
    {4, 78, "", 0x8000, "B_TURTLE", 0x1, "UC_MODEL_RESET_POSITION_UPRIGHT_AUTO"},
    {4, 79, "", 0x8000, nullptr, 0x1, "UC_MODEL_RESET_POSITION_TIME_MACHINE_AUTO"},
    {4, 80, "", 0x8000, nullptr, 0x0, "UC_MODEL_PREDEF_RESET_POSITION_NEXT"},
    {4, 81, "1", 0x8000, "B_PARKING_1", 0x0, "UC_MODEL_PREDEF_RESET_POSITION_1"},
    {4, 82, "2", 0x8000, "B_PARKING_2", 0x0, "UC_MODEL_PREDEF_RESET_POSITION_2"},
    {4, 83, "3", 0x8000, "B_PARKING_3", 0x0, "UC_MODEL_PREDEF_RESET_POSITION_3"},
    {4, 84, "CTRL+Space", 0x8000, "B_HAND_LAUNCH", 0x4, "UC_MODEL_HAND_LAUNCH"},
    {4, 85, "0", 0x8000, nullptr, 0x400, "UC_MODEL_SET_ALTITUDE_100M"},
    {3, 86, "5", 0x8000, "B_STARTER", 0x4, "UC_MODEL_START_STOP_ENGINES"},
    {3, 87, "G", 0x8000, "MF_RETRACTS", 0x4, "UC_MODEL_LANDING_GEAR"},
    {3, 88, "F", 0x8000, "MF_FLAPS", 0x4, "UC_MODEL_FLAPS"},
    {3, 89, "B", 0x8000, "MF_BRAKES", 0x4, "UC_MODEL_BRAKES"},
    {3, 90, "W", 0x8000, "FMG_FLIGHT_MODE_0_ON", 0x2004, "UC_MODEL_FLIGHT_MODE_0"},
    {3, 91, "E", 0x8000, "FMG_FLIGHT_MODE_1_ON", 0x2004, "UC_MODEL_FLIGHT_MODE_1"},
    {3, 92, "R", 0x8000, "FMG_FLIGHT_MODE_2_ON", 0x2004, "UC_MODEL_FLIGHT_MODE_2"},
    {3, 93, "T", 0x8000, "FMG_THROTTLE_HOLD_ON", 0x2014, "UC_MODEL_THROTTLE_HOLD"},
    {3, 94, "H", 0x8000, "AP_ALT_ON", 0x2014, "UC_MODEL_ALT_HOLD"},
    {3, 95, "S", 0x8000, "LOW_SPEED_MODE_ON", 0x2014, "UC_MODEL_LOW_SPEED_MODE"},
    {3, 96, "Y", 0x8000, "AP_CAM_ON", 0x14, "UC_MODEL_FPV_CAMERA_STABILISER"},
    {3, 97, "", 0x8000, "GIMBAL_CENTER_ON", 0x4, "UC_MODEL_FPV_CAMERA_GIMBAL_CENTER"},
    {3, 98, "N", 0x8000, "COURSE_LOCK_ON", 0x14, "UC_MODEL_COURSE_LOCK"},
    {3, 99, "L", 0x8000, "LIGHTS_ON", 0x14, "UC_MODEL_LIGHTS"},
    {3, 100, "C", 0x8000, "TAKE_PHOTO", 0x0, "UC_CAMERA_SNAPSHOT"},
    {3, 101, "CTRL+H", 0x8000, "INS_RTH_ON", 0x14, "UC_MODEL_RTH"},
    {3, 102, "CTRL+T", 0x8000, "INS_PARACHUTE_ON", 0x4, "UC_MODEL_PARACHUTE"},
    {3, 103, "SHIFT+CTRL+1", 0x8000, "B_AP", 0x14, "UC_MODEL_AUTOPILOT_AILERON"},
    {3, 104, "SHIFT+CTRL+2", 0x8000, "B_AP", 0x14, "UC_MODEL_AUTOPILOT_ELEVATOR"},
    {3, 105, "", 0x20000, "B_BATT_LOW", 0x400, "UC_MODEL_FUEL_BATT_RECHARGE"},
    {3, 106, "", 0x20000, nullptr, 0x401, "UC_MODEL_FUEL_BATT_FREEZE"},
    {3, 107, "", 0x20000, nullptr, 0x403, "UC_MODEL_FUEL_MIN_FREEZE"},
    {3, 108, "SHIFT+T", 0x8000, "APP_RRIGHT_SIMSPEED", 0x8, "UC_MODEL_TIME_X2"},
    {3, 109, "SHIFT+R", 0x8000, "APP_LLEFT_SIMSPEED", 0x8, "UC_MODEL_TIME_DIV2"},
    {3, 110, "SHIFT+Y", 0x8000, "APP_RESET_SIMSPEED", 0xA, "UC_MODEL_TIME_NORMAL"},
    {3, 111, "SHIFT+U", 0x8000, "B_MODEL_TUNE", 0x48, "UC_MODEL_TUNE"},
    {3, 112, "CTRL+U", 0x8000, nullptr, 0x48, "UC_MODEL_GRAPHIC_OPTIONS"},
    {3, 113, "F12", 0x8000, "B_SETTINGS", 0x4A, "UC_MODEL_EDITOR"},
    {3, 114, "", 0x8000, "APP_EXIT", 0x4B, "UC_MODEL_EDITOR_EXIT"},
    {5, 115, "SHIFT+S", 0x8000, "B_SETTINGS", 0x48, "UC_SETTINGS"},
    {14, 116, "SHIFT+CTRL+Q", 0x8000, nullptr, 0x10, "UC_TERRAIN_ROUGHNESS"},
    {5, 117, "SHIFT+E", 0x8000, "ENGINE", 0x10, "UC_SOUND_ENGINE_ENABLE"},
    {7, 118, "", 0x8000, nullptr, 0x4A, "UC_SCN_OPTIONS"},
    {7, 119, "SHIFT+W", 0x8000, "B_WINDSOCK", 0x48, "UC_AMBIENT_WIND_CONFIG"},
    {7, 120, "", 0x8000, "B_WIND_CALM", 0x8, "UC_AMBIENT_WIND_PRESET_CALM"},
    {7, 121, "", 0x8000, "B_WIND_MILD", 0x8, "UC_AMBIENT_WIND_PRESET_MILD"},
    {7, 122, "", 0x8000, "B_WIND_STRONG", 0x8, "UC_AMBIENT_WIND_PRESET_STRONG"},
    {7, 123, "", 0x8000, "B_WIND_HEAVY", 0x8, "UC_AMBIENT_WIND_PRESET_HEAVY"},
    {7, 124, "", 0x8000, "B_WIND_CROSS", 0xA, "UC_AMBIENT_WIND_PRESET_CROSS"},
    {7, 125, "", 0x8000, "B_WIND_THERMAL", 0x48, "UC_AMBIENT_WIND_CONFIG_THERMAL"},
    {7, 126, "", 0x8000, "B_DAY", 0x40, "UC_AMBIENT_TIMEOFDAY_DAY"},
    {7, 127, "", 0x8000, "B_NIGHT", 0x40, "UC_AMBIENT_TIMEOFDAY_NIGHT"},
    {7, 128, "", 0x8000, "B_SPOT_LIGHT", 0x42, "UC_AMBIENT_NIGHT_LIGHTING"},
    {7, 129, "", 0x8000, "DWP_RESTR_ALTITUDE", 0x40, "UC_RESTRICTIONS_MAX_ALT"},
    {7, 130, "", 0x8000, "DWP_RESTR_DISTANCE", 0x40, "UC_RESTRICTIONS_MAX_DIST"},
    {7, 131, "", 0x8000, "DWP_RESTR_PERSONS_DISTANCE", 0x40, "UC_RESTRICTIONS_UNINVOLVED_PERSONS"},
    {8, 132, "SHIFT+M", 0x8000, nullptr, 0x10, "UC_GR_EDIT_MASS_DISTRIB"},
    {8, 133, "SHIFT+G", 0x8000, nullptr, 0x10, "UC_GR_EDIT_SHOW_GRID"},
    {8, 134, "", 0x8000, "B_GR_ARTISTIC", 0x10, "UC_GR_EDIT_VIEW_MODEL_ARTISTIC"},
    {8, 135, "", 0x8000, nullptr, 0x0, "UC_GR_EDIT_OVERRIDE_SHOW_PARTS"},
    {8, 136, "", 0x8000, nullptr, 0x0, "UC_GR_EDIT_OVERRIDE_HIDE_PARTS"},
    {8, 137, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_VIEW_NEXT"},
    {8, 138, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_VIEW_PREV"},
    {8, 139, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_RESET_VIEW"},
    {8, 140, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_LEFT"},
    {8, 141, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_RIGHT"},
    {8, 142, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_UP"},
    {8, 143, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_DOWN"},
    {8, 144, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_FORWARD"},
    {8, 145, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_BACKWARDS"},
    {8, 146, "", 0x8000, nullptr, 0x1, "UC_GR_EDIT_MODELINFO_SET_GROUND_POSITION"},
    {8, 147, "", 0x8000, "APP_BIN", 0x3, "UC_DLG_DELETE_PART"},
    {8, 148, "", 0x8000, nullptr, 0x3, "UC_DLG_GROUP_EDITING"},
    {8, 149, "", 0x8000, "APP_FLOPPY", 0x1, "UC_DLG_TEMPLATE_SAVE"},
    {8, 150, "", 0x8000, "APP_BIN", 0x3, "UC_DLG_TEMPLATE_DELETE"},
    {8, 151, "", 0x8000, "COLLISION_POINT", 0x1, "UC_DLG_NEW_PART_COLLISION_POINT"},
    {8, 152, "", 0x8000, "MASS", 0x1, "UC_DLG_NEW_PART_MASS"},
    {8, 153, "", 0x8000, "DRAG", 0x1, "UC_DLG_NEW_PART_DRAG"},
    {8, 154, "", 0x8000, "ENGINE", 0x1, "UC_DLG_NEW_PART_ENGINE"},
    {8, 155, "", 0x8000, "MOTOR", 0x1, "UC_DLG_NEW_PART_MOTOR"},
    {8, 156, "", 0x8000, "JET_ENGINE", 0x1, "UC_DLG_NEW_PART_JET_ENGINE"},
    {8, 157, "", 0x8000, "CLUTCH", 0x1, "UC_DLG_NEW_PART_CLUTCH"},
    {8, 158, "", 0x8000, "GEARBOX", 0x1, "UC_DLG_NEW_PART_GEARBOX"},
    {8, 159, "", 0x8000, "GRAVITY", 0x1, "UC_DLG_NEW_PART_GRAVITY"},
    {8, 160, "", 0x8000, "INPUT_FORCE", 0x1, "UC_DLG_NEW_PART_INPUT_FORCE"},
    {8, 161, "", 0x8000, "SERVO", 0x1, "UC_DLG_NEW_PART_SERVO"},
    {8, 162, "", 0x8000, "TRANSFORMATION", 0x1, "UC_DLG_NEW_PART_TRANSFORMATION"},
    {8, 163, "", 0x8000, "SPEED_CONTROLLER", 0x1, "UC_DLG_NEW_PART_SPEED_CONTROLLER"},
    {8, 164, "", 0x8000, "PROP", 0x1, "UC_DLG_NEW_PART_PROP"},
    {8, 165, "", 0x8000, "GYRO", 0x1, "UC_DLG_NEW_PART_GYRO"},
    {8, 166, "", 0x8000, "WHEEL3", 0x1, "UC_DLG_NEW_PART_WHEEL3"},
    {8, 167, "", 0x8000, "WING3", 0x1, "UC_DLG_NEW_PART_WING3"},
    {8, 168, "", 0x8000, "ROTOR", 0x1, "UC_DLG_NEW_PART_ROTOR"},
    {8, 169, "", 0x8000, "MODEL_INFO", 0x1, "UC_DLG_NEW_PART_MODEL_INFO"},
    {8, 170, "", 0x8000, "BATTERY", 0x1, "UC_DLG_NEW_PART_BATTERY"},
    {8, 171, "", 0x8000, "FUEL_TANK", 0x1, "UC_DLG_NEW_PART_FUEL_TANK"},
    {8, 172, "", 0x8000, "RADIO", 0x1, "UC_DLG_NEW_PART_RADIO"},
    {8, 173, "", 0x8000, "RADIO_FLIGHT_MODE", 0x1, "UC_DLG_NEW_PART_RADIO_FLIGHT_MODE"},
    {8, 174, "", 0x8000, "RECEIVER", 0x1, "UC_DLG_NEW_PART_RECEIVER"},
    {8, 175, "", 0x8000, "CAMERA", 0x1, "UC_DLG_NEW_PART_CAMERA"},
    {8, 176, "", 0x8000, "AUTOPILOT", 0x1, "UC_DLG_NEW_PART_AUTOPILOT"},
    {8, 177, "", 0x8000, "MULTIROTOR_MIX", 0x1, "UC_DLG_NEW_PART_MULTIROTOR_MIX"},
    {8, 178, "", 0x8000, "MIX_ONBOARD", 0x1, "UC_DLG_NEW_PART_MIX_ONBOARD"},
    {8, 179, "", 0x8000, "LIGHT", 0x1, "UC_DLG_NEW_PART_LIGHT"},
    {2, 180, "SHIFT+C", 0x8000, nullptr, 0x2, "UC_CAMERA_CONTROLS"},
    {2, 181, "F1", 0x8000, "B_ZOOM_MANUAL", 0x0, "UC_CAMERA_ZOOM_MANUAL"},
    {2, 182, "F2", 0x8000, "B_MODE_FOLLOW", 0x0, "UC_CAMERA_MODE_FOLLOW"},
    {2, 183, "F3", 0x8000, "B_MODE_RELATIVE", 0x0, "UC_CAMERA_MODE_RELATIVE"},
    {2, 184, "F4", 0x8000, "B_MODE_FREE", 0x2, "UC_CAMERA_MODE_FREE"},
    {2, 185, "SHIFT+F3", 0x8000, "B_MODE_FOLLOW", 0x0, "UC_CAMERA_CLOSEUP_MODE_FOLLOW"},
    {2, 186, "SHIFT+F1", 0x8000, "B_ZOOM_AUTO", 0x0, "UC_CAMERA_CLOSEUP_MODE_ZOOM_AUTO"},
    {2, 187, "SHIFT+F4", 0x8000, "B_MODE_RELATIVE", 0x0, "UC_CAMERA_CLOSEUP_MODE_FPV"},
    {2, 188, "", 0x8000, "APP_RESET", 0x0, "UC_CAMERA_RESET"},
    {2, 189, "", 0x8000, "SIGHT", 0x2, "UC_CAMERA_FPV_NEXT_WAYPOINT"},
    {10, 190, "Insert", 0x8000, "APP_CIRCLE_UC_REC", 0x40, "UC_RECORDING_START"},
    {10, 191, "End", 0x8000, "APP_SQUARE_UC_REC_END", 0x40, "UC_RECORDING_STOP"},
    {10, 192, "Home", 0x8000, "APP_RIGHT_UC_PLAYLIST", 0x40, "UC_RECORDING_PLAY"},
    {11, 193, "", 0x8000, nullptr, 0x1, "UC_MENU_KEY_DEF"},
    {11, 194, "", 0x8000, "APP_PILOT", 0x441, "UC_MENU_SEL_USER"},
    {11, 195, "", 0x8000, "APP_LOGBOOK", 0x41, "UC_MENU_SESSION"},
    {12, 196, "CTRL+ALT+L", 0x8000, nullptr, 0x14, "UC_PLUGIN_SHOW_DEBUG_INFO"},
    {12, 197, "CTRL+ALT+R", 0x8000, nullptr, 0x4, "UC_PLUGIN_RELOAD"},
    {12, 198, "", 0x8000, "APP_CANCEL", 0x4, "UC_PLUGIN_UNLOAD"},
    {12, 199, "", 0x8000, nullptr, 0x4, "UC_PLUGIN_SHOW_HELP"},
    {12, 200, "", 0x8000, nullptr, 0x6, "UC_PLUGIN_SHOW_CONTROLS"},
    {12, 201, "U", 0x8000, nullptr, 0x4, "UC_MODEL_PLUGIN_CH1_UP"},
    {12, 202, "J", 0x8000, nullptr, 0x4, "UC_MODEL_PLUGIN_CH1_CENTER"},
    {12, 203, "M", 0x8000, nullptr, 0x4, "UC_MODEL_PLUGIN_CH1_DOWN"},
    {12, 204, "I", 0x8000, nullptr, 0x4, "UC_MODEL_PLUGIN_CH2_UP"},
    {12, 205, "K", 0x8000, nullptr, 0x4, "UC_MODEL_PLUGIN_CH2_CENTER"},
    {12, 206, "Comma", 0x8000, nullptr, 0x6, "UC_MODEL_PLUGIN_CH2_DOWN"},
    {12, 207, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_0"},
    {12, 208, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_1"},
    {12, 209, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_2"},
    {12, 210, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_3"},
    {12, 211, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_4"},
    {12, 212, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_5"},
    {12, 213, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_6"},
    {12, 214, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_7"},
    {12, 215, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_8"},
    {12, 216, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_9"},
    {12, 217, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_A"},
    {12, 218, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_B"},
    {12, 219, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_C"},
    {12, 220, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_D"},
    {12, 221, "", 0x8000, nullptr, 0x5, "UC_PLUGIN_MENU_ITEM_E"},
    {12, 222, "", 0x8000, nullptr, 0x7, "UC_PLUGIN_MENU_ITEM_F"},
    {13, 223, "CTRL+ALT+1", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_0"},
    {13, 224, "CTRL+ALT+2", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_1"},
    {13, 225, "CTRL+ALT+3", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_2"},
    {13, 226, "CTRL+ALT+4", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_3"},
    {13, 227, "CTRL+ALT+5", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_4"},
    {13, 228, "CTRL+ALT+6", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_5"},
    {13, 229, "CTRL+ALT+7", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_6"},
    {13, 230, "CTRL+ALT+8", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_7"},
    {13, 231, "CTRL+ALT+9", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_8"},
    {13, 232, "CTRL+ALT+0", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_9"},
    {13, 233, "", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_A"},
    {13, 234, "", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_B"},
    {13, 235, "", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_C"},
    {13, 236, "", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_D"},
    {13, 237, "", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_E"},
    {13, 238, "", 0x8000, nullptr, 0x4, "UC_PLUGIN_CUSTOM_MENU_ITEM_F"},
    {16, 239, "", 0x8000, nullptr, 0x41, "UC_HELP_HELP"},
    {3, 240, "D", 0x8000, "FMG_FLIGHT_MODE_3_ON", 0x2004, "UC_MODEL_FLIGHT_MODE_3"},
    {16, 241, "", 0x8000, nullptr, 0x41, "UC_HELP_ABOUT"},
    {11, 242, "Right", 0x18000, nullptr, 0x200C, "UC_KEYAXIS_1_INC"},
    {11, 243, "Left", 0x18000, nullptr, 0x200E, "UC_KEYAXIS_1_DEC"},
    {11, 244, "Up", 0x18000, nullptr, 0x200C, "UC_KEYAXIS_2_INC"},
    {11, 245, "Down", 0x18000, nullptr, 0x200E, "UC_KEYAXIS_2_DEC"},
    {11, 246, "Q", 0x18000, nullptr, 0x200C, "UC_KEYAXIS_3_INC"},
    {11, 247, "A", 0x18000, nullptr, 0x200E, "UC_KEYAXIS_3_DEC"},
    {11, 248, "X", 0x18000, nullptr, 0x200C, "UC_KEYAXIS_4_INC"},
    {11, 249, "Z", 0x18000, nullptr, 0x200E, "UC_KEYAXIS_4_DEC"},
    {11, 250, "", 0x18000, nullptr, 0x200C, "UC_KEYAXIS_5_INC"},
    {11, 251, "", 0x18000, nullptr, 0x200E, "UC_KEYAXIS_5_DEC"},
    {11, 252, "", 0x18000, nullptr, 0x200C, "UC_KEYAXIS_6_INC"},
    {11, 253, "", 0x18000, nullptr, 0x200C, "UC_KEYAXIS_6_DEC"},
    {14, 254, "", 0x8000, nullptr, 0x5, "UC_MENU_KEY_AXIS"},
    {14, 255, "ALT+Return", 0x8000, nullptr, 0x2104, "UC_VIEW_TOGGLE_FULL_SCREEN"},
    {14, 256, "CTRL+6", 0x8000, "B_GR_PHYSIC", 0x2210, "UC_VIEW_MODEL_PHYSIC"},
    {14, 257, "CTRL+7", 0x8000, "B_GR_ARTISTIC", 0x2210, "UC_VIEW_MODEL_ARTISTIC"},
    {14, 258, "CTRL+4", 0x8000, "B_FORCE", 0x2014, "UC_VIEW_MODEL_FORCES"},
    {14, 259, "", 0x8000, nullptr, 0x14, "UC_MODEL_CRASH_INHIBIT"},
    {14, 260, "SHIFT+CTRL+9", 0x8000, nullptr, 0x104, "UC_MODEL_POSITION_FREEZE"},
    {14, 261, "SHIFT+CTRL+8", 0x8000, nullptr, 0x104, "UC_DEBUG_MODEL_IN_FRONT_OF_CAMERA"},
    {14, 262, "", 0x8000, nullptr, 0x104, "UC_DEBUG_HAND_LAUNCH"},
    {14, 263, "SHIFT+CTRL+F", 0x8000, nullptr, 0x2004, "UC_DEBUG_FPS"},
    {14, 264, "CTRL+Pause", 0x8000, nullptr, 0x2104, "UC_DEBUG_PAUSE"},
    {14, 265, "SHIFT+CTRL+Pause", 0x8000, nullptr, 0x2104, "UC_DEBUG_PAUSE_STEP"},
    {14, 266, "SHIFT+CTRL+Z", 0x8000, nullptr, 0x104, "UC_DEBUG_FUEL_MIN"},
    {14, 267, "CTRL+ALT+Z", 0x8000, nullptr, 0x104, "UC_DEBUG_START_AVI"},
    {14, 268, "CTRL+ALT+C", 0x8000, nullptr, 0x104, "UC_DEBUG_RENDER_CURSOR"},
    {14, 269, "SHIFT+CTRL+C", 0x8000, nullptr, 0x104, "UC_DEBUG_CAMERA"},
    {14, 270, "SHIFT+CTRL+0", 0x8000, nullptr, 0x204, "UC_DEBUG_CAMERA_PATH"},
    {14, 271, "SHIFT+CTRL+R", 0x8000, nullptr, 0x106, "UC_DEBUG_MODEL_SNAPSHOT_VIEW"},
    {14, 272, "SHIFT+CTRL+B", 0x8000, nullptr, 0x104, "UC_DEBUG_SNAPSHOT_MODE"},
    {14, 273, "SHIFT+CTRL+L", 0x8000, nullptr, 0x104, "UC_DEBUG_LAMP_TEST"},
    {14, 274, "SHIFT+CTRL+F10", 0x8000, nullptr, 0x204, "UC_DEBUG_LOAD_AND_SAVE_ALL_MODELS"},
    {14, 275, "SHIFT+CTRL+F6", 0x8000, nullptr, 0x104, "UC_DEBUG_COLLISION_TRINGLES"},
    {14, 276, "SHIFT+CTRL+ALT+Q", 0x8000, nullptr, 0x104, "UC_DEBUG_TERRAIN_ROUGHNESS"},
    {14, 277, "SHIFT+CTRL+F7", 0x8000, nullptr, 0x204, "UC_DEBUG_WIND"},
    {14, 278, "", 0x8000, nullptr, 0x104, "UC_DEBUG_NIGHT"},
    {14, 279, "", 0x8000, nullptr, 0x106, "UC_DEBUG_NIGHT_AIR_TRAFFIC"},
    {14, 280, "", 0x8000, nullptr, 0x106, "UC_DEBUG_BIRDS"},
    {14, 281, "", 0x8000, nullptr, 0x106, "UC_DEBUG_PERSONS"},
    {14, 282, "SHIFT+CTRL+G", 0x8000, nullptr, 0x104, "UC_DEBUG_GRAPHIC_STATE"},
    {14, 283, "SHIFT+CTRL+X", 0x8000, nullptr, 0x104, "UC_DEBUG_WIREFRAME"},
    {14, 284, "SHIFT+CTRL+F8", 0x8000, nullptr, 0x106, "UC_DEBUG_800x600"},
    {14, 285, "SHIFT+CTRL+O", 0x8000, nullptr, 0x204, "UC_DEBUG_SCENEGRAPH_STATS"},
    {14, 286, "SHIFT+CTRL+D", 0x8000, nullptr, 0x204, "UC_DEBUG_SCENE_MAIN"},
    {14, 287, "", 0x8000, nullptr, 0x204, "UC_DEBUG_SCENE_LIGHTS"},
    {14, 288, "SHIFT+CTRL+E", 0x8000, nullptr, 0x204, "UC_DEBUG_SCENARIO"},
    {14, 289, "CTRL+ALT+D", 0x8000, nullptr, 0x204, "UC_DEBUG_SCENE_OBJECT_ADMIN"},
    {14, 290, "SHIFT+CTRL+A", 0x8000, nullptr, 0x204, "UC_DEBUG_TEXTURE_INFO"},
    {14, 291, "SHIFT+CTRL+6", 0x8000, nullptr, 0x2104, "UC_DEBUG_SCN_GROUP_NEXT"},
    {14, 292, "SHIFT+CTRL+5", 0x8000, nullptr, 0x2104, "UC_DEBUG_SCN_GROUP_PREV"},
    {14, 293, "SHIFT+CTRL+4", 0x8000, nullptr, 0x2104, "UC_DEBUG_LESSON_CHEAT"},
    {14, 294, "SHIFT+CTRL+S", 0x8000, nullptr, 0x2106, "UC_DEBUG_SOUND_ADMIN"},
    {14, 295, "SHIFT+CTRL+T", 0x8000, nullptr, 0x2104, "UC_DEBUG_TIME_STATS"},
    {14, 296, "SHIFT+CTRL+U", 0x8000, nullptr, 0x2104, "UC_DEBUG_USER_STATS"},
    {14, 297, "SHIFT+CTRL+H", 0x8000, nullptr, 0x2114, "UC_DEBUG_TIME_HOG"},
    {14, 298, "SHIFT+CTRL+F5", 0x8000, nullptr, 0x204, "UC_DEBUG_NETWORK"},
    {14, 299, "SHIFT+CTRL+J", 0x8000, nullptr, 0x2114, "UC_DEBUG_TIME_DELAY"},
    {14, 300, "SHIFT+CTRL+I", 0x8000, nullptr, 0x2104, "UC_DEBUG_INPUT_DATA"},
    {14, 301, "SHIFT+CTRL+Y", 0x8000, nullptr, 0x2104, "UC_DEBUG_CONTROLLER_MANAGER"},
    {14, 302, "SHIFT+CTRL+K", 0x8000, nullptr, 0x2104, "UC_DEBUG_KEY_EVENTS"},
    {14, 303, "SHIFT+CTRL+F3", 0x8000, nullptr, 0x2204, "UC_DEBUG_MOUSE_RECTS"},
    {14, 304, "SHIFT+CTRL+F4", 0x8000, nullptr, 0x2204, "UC_DEBUG_CONTROL_PAGE_BOUNDING_RECTS"},
    {14, 305, "", 0x8000, nullptr, 0x204, "UC_DEBUG_STRINGS"},
    {14, 306, "", 0x8000, nullptr, 0x104, "UC_DEBUG_CURSOR"},
    {14, 307, "SHIFT+CTRL+M", 0x8000, nullptr, 0x104, "UC_DEBUG_INERTIA"},
    {14, 308, "SHIFT+CTRL+N", 0x8000, nullptr, 0x106, "UC_DEBUG_MODEL_3D"},
    {14, 309, "CTRL+F3", 0x8000, nullptr, 0x2104, "UC_DEBUG_PART_INFO"},
    {14, 310, "CTRL+F4", 0x48000, nullptr, 0x2104, "UC_DEBUG_SELECT_PREV_PART"},
    {14, 311, "CTRL+F5", 0x48000, nullptr, 0x2104, "UC_DEBUG_SELECT_NEXT_PART"},
    {14, 312, "", 0x8000, nullptr, 0x2104, "UC_DEBUG_VIEW_CONFIG"},
    {14, 313, "", 0x8000, nullptr, 0x104, "UC_DEBUG_OSG_INIT_CRASH"},
};

namespace
{
const char* const s_GroupKeys[UCG_COUNT] = {
    "IDS_UCG_APP_S",     "IDS_UCG_TRAINING_S",      "IDS_UCG_VIEW_S",   "IDS_UCG_MODEL_S",  "IDS_UCG_TAKEOFF_S",
    "IDS_UCG_SOUND_S",   "IDS_UCG_INSTRUMENTS_S",   "IDS_UCG_AMBIENT_S", "IDS_UCG_GR_EDIT_S", "IDS_UCG_EDITOR_CREATE_S",
    "IDS_UCG_REC_S",     "IDS_UCG_CTRL_S",          "IDS_UCG_PLUGIN_S", "IDS_UCG_DLL_S",    "IDS_UCG_DEBUG1_S",
    "IDS_UCG_DEBUG2_S",  "IDS_UCG_HELP_S",
};
}  // namespace

int FindUserCommandByName(const char* name)
{
    if (!name || !*name)
        return -1;
    if (StrEquals(name, "UC_UNDEFINED"))
        return UC_UNDEFINED;
    for (const TUserCommand& row : g_UserCommandTable)
        if (StrEquals(row.name, name))
            return row.id;
    return -1;
}

const char* GetUserCommandName(int id)
{
    if (id == UC_UNDEFINED)
        return "UC_UNDEFINED";
    return (id >= 0 && id < UC_COUNT) ? g_UserCommandTable[id].name : "";
}

const char* GetUserCommandGroupKey(int group)
{
    return (group >= 0 && group < UCG_COUNT) ? s_GroupKeys[group] : nullptr;
}

namespace
{
CStr s_GroupNames[UCG_COUNT];
bool s_bGroupNamesTranslated = false;

const char* Translate(const char* key, bool compulsory)
{
    return g_pTranslator ? g_pTranslator->GetText(key, !compulsory) : "";
}
}  // namespace

void InitUserCommandTable()
{
    s_bGroupNamesTranslated = false;
    g_UserCommandTable[UC_NULL].shortText = "UC NULL S";
    g_UserCommandTable[UC_NULL].longText = "UC NULL L";
    CStr key;
    for (int id = 6; id < UC_COUNT; ++id)
    {
        TUserCommand& row = g_UserCommandTable[id];
        if (!row.name[0])
            continue;
        key.Format("IDS_%s_S", row.name);
        row.shortText = Translate(key.c_str(), true);
        if (!row.shortText[0])
            LOGMSG(LOGF_ERROR, "CONFIG", "Missing in StringList Group[%s] <%s>", GetUserCommandGroupName(row.group),
                   key.c_str());
        key.Format("IDS_%s_L", row.name);
        row.longText = Translate(key.c_str(), false);
    }
}

const TUserCommand* GetUserCommand(int id)
{
    return (id >= 0 && id < UC_COUNT) ? &g_UserCommandTable[id] : nullptr;
}

const char* GetUserCommandShortText(int id)
{
    const TUserCommand* row = GetUserCommand(id);
    return row && row->shortText ? row->shortText : "";
}

const char* GetUserCommandLongText(int id)
{
    const TUserCommand* row = GetUserCommand(id);
    return row && row->longText ? row->longText : "";
}

void SetUserCommandShortText(int id, const char* text)
{
    static CStr s_OwnShortTexts[UC_COUNT];
    if (TUserCommand* row = const_cast<TUserCommand*>(GetUserCommand(id)))
    {
        const CStr copy(text ? text : "");   // the text may be this row's own copy
        s_OwnShortTexts[id].AssignStr(copy);
        row->shortText = s_OwnShortTexts[id].c_str();
    }
}

void SetUserCommandChecked(int id, bool on)
{
    if (TUserCommand* row = const_cast<TUserCommand*>(GetUserCommand(id)))
        row->flags = on ? (row->flags | UCF_CHECKED) : (row->flags & ~uint32_t(UCF_CHECKED));
}

const char* GetUserCommandGroupName(int group)
{
    if (group < 0 || group >= UCG_COUNT)
        return "";
    if (!s_bGroupNamesTranslated && g_pTranslator)
    {
        for (int i = 0; i < UCG_COUNT; ++i)
            s_GroupNames[i].Assign(Translate(s_GroupKeys[i], false));
        s_bGroupNamesTranslated = true;
    }
    return s_GroupNames[group].c_str();
}
