<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TestForm</name>
    <message>
        <source>音乐输入：</source>
        <translation>音乐输入：</translation>
    </message>
    <message>
        <source>音乐模式：</source>
        <translation>音乐模式：</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>模拟</translation>
    </message>
</context>
</TS>
