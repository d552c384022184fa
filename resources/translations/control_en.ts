<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QLabel</name>
    <message>
        <source>请稍后......</source>
        <translation>Please later...</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>设备未连接</source>
        <translation>Not Connected</translation>
    </message>
    <message>
        <source>模式加载</source>
        <translation>Download Mode</translation>
    </message>
    <message>
        <source>K歌</source>
        <translation>MODE
1</translation>
    </message>
    <message>
        <source>唱将</source>
        <translation>MODE
2</translation>
    </message>
    <message>
        <source>大</source>
        <translation>BIG
HALL</translation>
    </message>
    <message>
        <source>中</source>
        <translation>MID
HALL</translation>
    </message>
    <message>
        <source>专业</source>
        <translation>MODE
3</translation>
    </message>
    <message>
        <source>魔音</source>
        <translation>MODE
4</translation>
    </message>
    <message>
        <source>小</source>
        <translation>SMALL
HALL</translation>
    </message>
    <message>
        <source>会议</source>
        <translation>CONFE
RENCE</translation>
    </message>
    <message>
        <source> 上传数据到电脑</source>
        <translation> Save To PC</translation>
    </message>
    <message>
        <source> 导出数据到设备</source>
        <translation> Recall From PC</translation>
    </message>
    <message>
        <source> 系统设置</source>
        <translation> System Set</translation>
    </message>
    <message>
        <source>存储到电脑</source>
        <translation>Save To PC</translation>
    </message>
    <message>
        <source>从电脑调用</source>
        <translation>Recall From PC</translation>
    </message>
    <message>
        <source>此功能在联机状态下才可使用！</source>
        <translation>This function is only available online!</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save Data</translation>
    </message>
    <message>
        <source>打开数据</source>
        <translation>Open Data</translation>
    </message>
    <message>
        <source>数据保存中，出现未知错误!</source>
        <translation>Data Error!</translation>
    </message>
    <message>
        <source>数据错误，请核对数据!</source>
        <translation>Data Error!</translation>
    </message>
    <message>
        <source>数据保存完成</source>
        <translation>Data saving completed</translation>
    </message>
    <message>
        <source>参数导入完成！</source>
        <translation>Parameter import complete!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Data saving failed!</translation>
    </message>
    <message>
        <source>该文件不存在。</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>没有读取该文件的权限。</source>
        <translation>Permission denied.</translation>
    </message>
    <message>
        <source>这不是普通文件。</source>
        <translation>Not a regular file.</translation>
    </message>
    <message>
        <source>文件为 %1 字节，而不是 %2 字节。</source>
        <translation>%1 bytes, not %2.</translation>
    </message>
    <message>
        <source>偏移 %1 处的值超出其控件的范围。</source>
        <translation>The value at offset %1 is outside its control&apos;s range.</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Set</translation>
    </message>
    <message>
        <source>音乐最大音量：</source>
        <translation>Mus Max Vol:</translation>
    </message>
    <message>
        <source>话筒最大音量：</source>
        <translation>Mic Max Vol:</translation>
    </message>
    <message>
        <source>效果最大音量：</source>
        <translation>Eff Max Vol:</translation>
    </message>
    <message>
        <source>音乐开机音量：</source>
        <translation>Mus Min Vol:</translation>
    </message>
    <message>
        <source>话筒开机音量：</source>
        <translation>Mic Min Vol:</translation>
    </message>
    <message>
        <source>效果开机音量：</source>
        <translation>Eff Min Vol:</translation>
    </message>
    <message>
        <source>音量管理</source>
        <translation>Volume Set</translation>
    </message>
    <message>
        <source>静音：</source>
        <translation>Mute:</translation>
    </message>
    <message>
        <source>面板锁：</source>
        <translation>Lock:</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Restore Factory Setting</translation>
    </message>
    <message>
        <source>恢复出厂设置！</source>
        <translation>Restore Factory Setting!</translation>
    </message>
    <message>
        <source>是否恢复出厂设置？</source>
        <translation>Are you sure to restor you device to its factory settings ?</translation>
    </message>
</context>
<context>
    <name>MainControl</name>
    <message>
        <source>音乐</source>
        <translation>MUS</translation>
    </message>
    <message>
        <source>话筒</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>效果</source>
        <translation>EFF</translation>
    </message>
</context>
<context>
    <name>SaveToDevicesDialog</name>
    <message>
        <source>请输入你要保存的位置 1--8</source>
        <translation>Please enter the location you want to save 1-8</translation>
    </message>
</context>
</TS>
